# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening flags for the whole build, as a Debian package of the program is built:
# dpkg-buildflags (package dpkg-dev) with every hardening feature on gives the stack
# protector, format-string checks, _FORTIFY_SOURCE, and linking with relro and bindnow
# (-z now). The optimisation and debug-information choices stay the build type's own, and
# _FORTIFY_SOURCE is left out of a Debug build, which it needs optimisation for. Off for the
# sanitizer, fuzzing and cross builds, which bring their own instrumentation or compiler.
option(VELMORA_DEBIAN_BUILDFLAGS "Build with the flags of dpkg-buildflags (hardening=+all)" ON)
if(NOT VELMORA_DEBIAN_BUILDFLAGS OR VELMORA_SANITIZE OR VELMORA_FUZZ OR CMAKE_CROSSCOMPILING)
  return()
endif()
find_program(VELMORA_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT VELMORA_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags (package dpkg-dev) not found: building without Debian's "
    "hardening flags")
  return()
endif()

function(velmora_buildflags variable out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${VELMORA_DPKG_BUILDFLAGS} --get ${variable}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # The build type chooses these.
  list(FILTER flags EXCLUDE REGEX "^-O[0-9sgz]?$|^-g[0-9]?$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

velmora_buildflags(CXXFLAGS velmora_cxxflags)
velmora_buildflags(CPPFLAGS velmora_cppflags)
velmora_buildflags(LDFLAGS velmora_ldflags)
set(velmora_fortify ${velmora_cppflags})
list(FILTER velmora_fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE")
list(FILTER velmora_cppflags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
add_compile_options(${velmora_cxxflags} ${velmora_cppflags})
foreach(flag IN LISTS velmora_fortify)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
endforeach()
add_link_options(${velmora_ldflags})
message(STATUS "Debian build flags: ${velmora_cxxflags} ${velmora_cppflags} ${velmora_fortify} "
  "${velmora_ldflags}")
