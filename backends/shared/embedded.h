// The table of the generated pictures embedded in the programs: each file of assets/generated/
// (the brisalo_assets object library) registers itself here, and the picture decoder finds it by
// name. It lives here, below the pictures, so that the shared layer never includes assets/.
#pragma once
#include <cstddef>
#include <string>

namespace assets {

struct Blob {
  const unsigned char* data;
  std::size_t size;
};

// The embedded file of that name (as under assets/generated/), or null.
const Blob* Find(const std::string& name);

struct Registration {
  Registration(const char* name, const unsigned char* data, std::size_t size);
};

}  // namespace assets
