// The program icon at any size: the 32 x 32 icon file, and the sizes a desktop's icon theme asks
// for, are drawn by the same code.
#pragma once
#include "assets/picture.h"

namespace assets {

// size x size pixels; at 32 the pixels of the program's icon file.
Picture DrawIcon(int size);

}  // namespace assets
