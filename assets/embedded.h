// The generated pictures, embedded in the programs (link the brisalo_assets object library).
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
