# Run by cpack (CPACK_PROJECT_CONFIG_FILE): the package's Depends from the
# shared libraries of the programs, and its Recommends from those of the
# window module that the programs do not need already, with the VGA font.
cmake_policy(SET CMP0057 NEW)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
include(${CPACK_MARLO_PACKAGE_FILES})
file(MAKE_DIRECTORY ${marlo_package_work}/debian)
file(WRITE ${marlo_package_work}/debian/control "Source: marlo\n\nPackage: marlo\nArchitecture: any\n")

# "shlibs:Depends=libc6 (>= 2.34), ..." for the files given, as a list.
function(marlo_shlibs out)
  execute_process(COMMAND dpkg-shlibdeps -O --ignore-missing-info ${ARGN}
                  WORKING_DIRECTORY ${marlo_package_work}
                  OUTPUT_VARIABLE text ERROR_QUIET RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-shlibdeps failed for ${ARGN}")
  endif()
  string(REGEX REPLACE "^shlibs:Depends=" "" text "${text}")
  string(REPLACE ", " ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

marlo_shlibs(depends ${marlo_package_programs})
marlo_shlibs(window ${marlo_package_window})
set(have "")
foreach(d ${depends})
  string(REGEX REPLACE " .*" "" name "${d}")
  list(APPEND have ${name})
endforeach()
set(recommends "")
foreach(d ${window})
  string(REGEX REPLACE " .*" "" name "${d}")
  if(NOT name IN_LIST have)
    list(APPEND recommends "${d}")
  endif()
endforeach()
list(APPEND recommends fonts-pc)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS "${recommends}")
