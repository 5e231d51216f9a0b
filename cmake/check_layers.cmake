# The behaviour folders include nothing but the seam (platform/), the forms runtime (runtime/),
# the behaviour's own headers and the standard library: what keeps every Part testable against
# the fake and the two backends from drifting apart. Run at every build:
#   cmake -DSOURCE=<source tree> -P check_layers.cmake
if(NOT SOURCE)
  message(FATAL_ERROR "check_layers: SOURCE is not set")
endif()

set(behaviour program startup saver music settings_ui)
set(allowed_folders platform runtime ${behaviour})
# The C++17 standard library's headers (the C ones by their <cname> names).
set(standard_headers
  algorithm any array atomic bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
  climits clocale cmath codecvt complex condition_variable csetjmp csignal cstdarg cstddef cstdint
  cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution filesystem
  forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
  iterator limits list locale map memory memory_resource mutex new numeric optional ostream queue
  random ratio regex scoped_allocator set shared_mutex sstream stack stdexcept streambuf string
  string_view system_error thread tuple type_traits typeindex typeinfo unordered_map
  unordered_set utility valarray variant vector)

set(faults "")
foreach(folder ${behaviour})
  file(GLOB files "${SOURCE}/${folder}/*.h" "${SOURCE}/${folder}/*.cpp")
  foreach(file ${files})
    file(RELATIVE_PATH name "${SOURCE}" "${file}")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*<([^>]*)>")
        list(FIND standard_headers "${CMAKE_MATCH_1}" found)
        if(found EQUAL -1)
          list(APPEND faults "${name}: ${line}")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]*)/[^\"]*\"")
        list(FIND allowed_folders "${CMAKE_MATCH_1}" found)
        if(found EQUAL -1)
          list(APPEND faults "${name}: ${line}")
        endif()
      else()
        # A bare name would be found beside the file or on some include path: say where it lives.
        list(APPEND faults "${name}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The behaviour includes something besides platform/, runtime/, its own headers "
                      "and the standard library:\n  ${text}")
endif()
