// The registry of picture generators: each assets/make_*.cpp registers the files it makes.
#pragma once
#include <string>
#include <vector>

#include "assets/picture.h"

namespace assets {

struct Maker {
  std::string name;  // the file name under assets/generated/, also the embedded name
  Bytes (*make)();
};

std::vector<Maker>& AllMakers();

struct RegisterMaker {
  RegisterMaker(const char* name, Bytes (*make)()) { AllMakers().push_back({name, make}); }
};

}  // namespace assets
