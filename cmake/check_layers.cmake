# Every folder of the platform-free code includes only the standard library and the folders below
# it; no Qt, Win32 or X11 header reaches it. From the bottom: the runtime (runtime/) and the seam
# (platform/) include nothing but themselves; the shared helpers of the backends (backends/shared/)
# include the seam, the runtime and themselves; the behaviour folders include the seam, the runtime
# and the behaviour below them, which is what keeps every Part testable against the fake and the
# two backends from drifting apart. Inside the behaviour the includes point one way, down:
# start-up dispatches to the modes, the saver plays the music, and every mode reads the program's
# values, which know no mode. The picture makers (assets/) are a build tool above all of these:
# they may draw with the shared rasteriser and the tree generator, never with a backend. Run at
# every build:
#   cmake -DSOURCE=<source tree> -P check_layers.cmake
if(NOT SOURCE)
  message(FATAL_ERROR "check_layers: SOURCE is not set")
endif()

# Each checked folder and the folders it may include, itself among them.
set(checked startup saver settings_ui music program runtime platform backends/shared assets)
set(below_startup startup saver settings_ui music program platform runtime)
set(below_saver saver music program platform runtime)
set(below_settings_ui settings_ui program platform runtime)
set(below_music music program platform runtime)
set(below_program program platform runtime)
set(below_runtime runtime)
set(below_platform platform)
set(below_backends/shared backends/shared platform runtime)
set(below_assets assets backends/shared startup saver settings_ui music program platform runtime)
# The folders whose subfolders belong to them (the picture tool and the generated pictures).
set(recursive assets)
# Headers of libraries besides the standard one that a folder may use: the picture tool writes
# PNG images with zlib; the shared rasteriser takes two rows at a time with the compiler's SSE2
# intrinsics (no platform's header).
set(libraries_assets zlib.h)
set(libraries_backends/shared emmintrin.h)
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
foreach(folder ${checked})
  set(allowed ${below_${folder}})
  list(FIND recursive "${folder}" deep)
  if(NOT deep EQUAL -1)
    file(GLOB_RECURSE files "${SOURCE}/${folder}/*.h" "${SOURCE}/${folder}/*.cpp")
  else()
    file(GLOB files "${SOURCE}/${folder}/*.h" "${SOURCE}/${folder}/*.cpp")
  endif()
  foreach(file ${files})
    file(RELATIVE_PATH name "${SOURCE}" "${file}")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*<([^>]*)>")
        list(FIND standard_headers "${CMAKE_MATCH_1}" found)
        if(found EQUAL -1)
          list(FIND libraries_${folder} "${CMAKE_MATCH_1}" found)
        endif()
        if(found EQUAL -1)
          list(APPEND faults "${name}: ${line}")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]*)/[^/\"]*\"")
        # The folder of the included file, or one above it, must be allowed.
        set(dir "${CMAKE_MATCH_1}")
        set(found FALSE)
        foreach(below ${allowed})
          if(dir STREQUAL below OR dir MATCHES "^${below}/")
            set(found TRUE)
          endif()
        endforeach()
        if(NOT found)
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
  message(FATAL_ERROR "A folder includes something besides the standard library and the folders "
                      "below it (platform/ and runtime/ only themselves; backends/shared/ the seam "
                      "and the runtime; the behaviour the seam, the runtime and the behaviour below "
                      "it; assets/ no backend):\n  ${text}")
endif()
