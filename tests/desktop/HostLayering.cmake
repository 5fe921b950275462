# The host's machinery (kr.co.nuvolk.host) is the floor under the host classes and the
# launcher: they hand it what is theirs, so none of its classes may name a class of another
# kr.co.nuvolk package. A class that did would tie the floor back to what stands on it.
#
#   cmake -DJDEPS=/path/to/jdeps -DJAR=colouring_host.jar -P HostLayering.cmake
execute_process(COMMAND ${JDEPS} -verbose:class -filter:none ${JAR}
                OUTPUT_VARIABLE dependencies ERROR_VARIABLE problem RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "jdeps could not read ${JAR}: ${problem}")
endif()

string(REPLACE "\n" ";" lines "${dependencies}")
set(upward "")
foreach(line IN LISTS lines)
  if(line MATCHES "^ *(kr\\.co\\.nuvolk\\.host\\.[^ ]+) +-> (kr\\.co\\.nuvolk\\.[^ ]+)")
    set(naming "${CMAKE_MATCH_1}")
    set(named "${CMAKE_MATCH_2}")
    if(NOT named MATCHES "^kr\\.co\\.nuvolk\\.host\\.")
      string(APPEND upward "\n  ${naming} -> ${named}")
    endif()
  endif()
endforeach()
if(upward)
  message(FATAL_ERROR "kr.co.nuvolk.host names classes above it:${upward}")
endif()
