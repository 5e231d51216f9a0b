// The media services of the multimedia library: string commands to media devices, their error
// texts, the number of wave output devices and the sound player. Texts are UTF-8 here; the
// backends convert at the system boundary.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace plat {

// mciSendStringA(command, reply, capacity, no callback window): runs one command and returns 0
// or an error number. With a buffer and a non-zero capacity the reply is written there as a
// NUL-terminated text of at most capacity bytes; a failing command leaves the empty text. A
// null buffer (capacity 0) asks for no reply.
std::int32_t MciSendString(const std::string& command, char* reply, std::uint32_t capacity);

// The same command, for one whose answer can take long (the open of a large file): the call
// returns at once, the command runs after every command sent to its device before it, and done
// receives its code on the user-interface thread once it has finished (inside a later yield, or
// before the call returns where the platform answers at once). A command sent to the same device
// meanwhile waits for it.
void MciSendStringThen(const std::string& command, std::function<void(std::int32_t code)> done);

// mciGetErrorStringA: writes the NUL-terminated description of an error number into the buffer;
// true when there is one.
bool MciGetErrorString(std::int32_t code, char* buffer, std::uint32_t capacity);

// waveOutGetNumDevs: the number of wave output devices, 0 when there is none.
std::uint32_t WaveOutGetNumDevs();

// The same count, for the saver, where it can take long (a sound server that does not answer):
// the call returns at once, and done receives the count on the user-interface thread once it is
// known (inside a later yield, or before the call returns where the platform answers at once).
void WaveOutGetNumDevsThen(std::function<void(std::uint32_t count)> done);

inline constexpr std::uint32_t kSndSync = 0x0000;
inline constexpr std::uint32_t kSndAsync = 0x0001;
inline constexpr std::uint32_t kSndLoop = 0x0008;

// PlaySoundA(name or null, no module, flags). No name stops the sound the process plays. With
// kSndAsync the call returns at once, whatever the sound system does: the sound starts on the
// platform's own thread, after the requests made before it, and true says only that it was
// taken. A stop waits for the sound system a short while at most.
bool PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags);

// Reads at most count bytes of the file at path from offset on into bytes (fewer at the file's
// end). Returns the file's size, or none when path names no file that can be opened for
// reading. The file is not kept open.
std::optional<std::uint64_t> ReadFilePart(const std::string& path, std::uint64_t offset, std::size_t count,
                                          std::string& bytes);

}  // namespace plat
