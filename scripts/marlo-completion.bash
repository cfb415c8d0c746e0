# Bash completion for marlo's commands: source this file.
_marlo() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="info diff export import export-csv import-csv read write verify ports report"
  if ((COMP_CWORD == 1)); then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  case $prev in
    --port|-p)
      COMPREPLY=($(compgen -W "COM1 COM2 $(ls /dev/ttyUSB* /dev/ttyACM* /dev/serial/by-id/* 2>/dev/null)" -- "$cur"))
      return ;;
  esac
  case ${COMP_WORDS[1]} in
    read|write|verify) [[ $cur == -* ]] && { COMPREPLY=($(compgen -W "--port --output --force --help" -- "$cur")); return; } ;;
    *) [[ $cur == -* ]] && { COMPREPLY=($(compgen -W "--output --help" -- "$cur")); return; } ;;
  esac
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _marlo marlo
