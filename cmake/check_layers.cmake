# The behaviour folders include nothing but the seam (platform/), the forms runtime (runtime/),
# the behaviour's own headers and the standard library: what keeps every Part testable against
# the fake and the two backends from drifting apart. Inside the behaviour the includes point one
# way, down: start-up dispatches to the modes, the saver plays the music, and every mode reads the
# program's values, which know no mode. Run at every build:
#   cmake -DSOURCE=<source tree> -P check_layers.cmake
if(NOT SOURCE)
  message(FATAL_ERROR "check_layers: SOURCE is not set")
endif()

# Each behaviour folder and the behaviour folders it may include, itself among them.
set(behaviour startup saver settings_ui music program)
set(below_startup startup saver settings_ui music program)
set(below_saver saver music program)
set(below_settings_ui settings_ui program)
set(below_music music program)
set(below_program program)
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
  set(allowed platform runtime ${below_${folder}})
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
        list(FIND allowed "${CMAKE_MATCH_1}" found)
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
  message(FATAL_ERROR "The behaviour includes something besides platform/, runtime/, the behaviour "
                      "folders below it and the standard library:\n  ${text}")
endif()
