# Bash completion of marlo's commands and options, made by `marlo completion bash`
# from the program's own option definitions. Source it, or install it as
# share/bash-completion/completions/marlo.
_marlo_words() { local IFS=$'\n'; COMPREPLY=($(compgen -W "$1" -- "$cur")); }
_marlo_files() { local IFS=$'\n'; COMPREPLY=($(compgen -f -- "$cur")); }
_marlo_dirs() { local IFS=$'\n'; COMPREPLY=($(compgen -d -- "$cur")); }
_marlo_exts() { _marlo_words $'.B34\n.B33\n.B32\n.B94\n.B93\n.B92\n.A34\n.A33\n.A32\n.A94\n.A93\n.A92\n.F34\n.F33\n.F32\n.F14\n.F13\n.F12'; }
_marlo_models() { _marlo_words $'Basic 32ch UHF\nBasic 32ch VHF Hi\nBasic 32ch VHF Low\nBasic 99ch UHF\nBasic 99ch VHF Hi\nBasic 99ch VHF Low\nBasic 32ch AN UHF\nBasic 32ch AN VHF Hi\nBasic 32ch AN VHF Low\nBasic 99ch AN UHF\nBasic 99ch AN VHF Hi\nBasic 99ch AN VHF Low\nFull 32ch UHF\nFull 32ch VHF Hi\nFull 32ch VHF Low\nFull 160ch UHF\nFull 160ch VHF Hi\nFull 160ch VHF Low'; }
# COM1, COM2 and the devices `marlo ports` lists (their by-id names too).
_marlo_ports() {
  _marlo_words "COM1
COM2
$("${COMP_WORDS[0]}" ports 2>/dev/null | awk '$1 ~ /^\// {print $1}')"
}
_marlo() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} cmd= i
  # The command is the first word that is neither an option nor an option's value.
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --config|--com1|--com2|--printer|--help_install|--help-install|--trace|--backup_dir|--backup-dir|--access_code|--access-code|--drive) ((i++)) ;;
      -*) ;;
      *) cmd=${COMP_WORDS[i]}; break ;;
    esac
  done
  COMPREPLY=()
  case $cmd in
    '')
      case $prev in
        --config) _marlo_files; return ;;
        --com1) _marlo_ports; return ;;
        --com2) _marlo_ports; return ;;
        --printer) _marlo_files; return ;;
        --help_install|--help-install) _marlo_files; return ;;
        --trace) _marlo_files; return ;;
        --backup_dir|--backup-dir) _marlo_dirs; return ;;
        --access_code|--access-code) :; return ;;
        --drive) :; return ;;
      esac
      if [[ $cur == -* ]]; then _marlo_words $'-h\n--help\n--version\n--config\n--com1\n--com2\n--printer\n--help_install\n--help-install\n--recover\n--trace\n--backup_dir\n--backup-dir\n--access_code\n--access-code\n--drive'; else _marlo_words $'info\ndiff\nexport\nimport\nexport-csv\nimport-csv\nread\nwrite\nverify\nports\nreport\ncompletion'; fi ;;
    info|diff)
      case $prev in
        --ext) _marlo_exts; return ;;
        --model) _marlo_models; return ;;
      esac
      if [[ $cur == -* ]]; then _marlo_words $'-h\n--help\n-q\n--quiet\n-v\n--verbose\n--ext\n--model\n--json'; else _marlo_files; fi ;;
    export|export-csv|import-csv|report)
      case $prev in
        --ext) _marlo_exts; return ;;
        --model) _marlo_models; return ;;
        -o|--output) _marlo_files; return ;;
      esac
      if [[ $cur == -* ]]; then _marlo_words $'-h\n--help\n-q\n--quiet\n-v\n--verbose\n--ext\n--model\n-o\n--output'; else _marlo_files; fi ;;
    import)
      case $prev in
        -o|--output) _marlo_files; return ;;
      esac
      if [[ $cur == -* ]]; then _marlo_words $'-h\n--help\n-q\n--quiet\n-v\n--verbose\n-o\n--output'; else _marlo_files; fi ;;
    read)
      case $prev in
        -p|--port) _marlo_ports; return ;;
        --trace) _marlo_files; return ;;
        -o|--output) _marlo_files; return ;;
      esac
      if [[ $cur == -* ]]; then _marlo_words $'-h\n--help\n-q\n--quiet\n-v\n--verbose\n-p\n--port\n--trace\n-o\n--output\n--json'; else _marlo_files; fi ;;
    write)
      case $prev in
        --ext) _marlo_exts; return ;;
        --model) _marlo_models; return ;;
        -p|--port) _marlo_ports; return ;;
        --trace) _marlo_files; return ;;
      esac
      if [[ $cur == -* ]]; then _marlo_words $'-h\n--help\n-q\n--quiet\n-v\n--verbose\n--ext\n--model\n-p\n--port\n--trace\n--force\n--json'; else _marlo_files; fi ;;
    verify)
      case $prev in
        --ext) _marlo_exts; return ;;
        --model) _marlo_models; return ;;
        -p|--port) _marlo_ports; return ;;
        --trace) _marlo_files; return ;;
      esac
      if [[ $cur == -* ]]; then _marlo_words $'-h\n--help\n-q\n--quiet\n-v\n--verbose\n--ext\n--model\n-p\n--port\n--trace\n--json'; else _marlo_files; fi ;;
    ports)
      case $prev in
      esac
      if [[ $cur == -* ]]; then _marlo_words $'-h\n--help\n-q\n--quiet\n-v\n--verbose\n--json'; else _marlo_files; fi ;;
    completion)
      case $prev in
      esac
      if [[ $cur == -* ]]; then _marlo_words $'-h\n--help\n-q\n--quiet\n-v\n--verbose'; else _marlo_words $'bash\nzsh'; fi ;;
  esac
}
complete -o filenames -F _marlo marlo
