// A file where it belongs.
#pragma once

#include "image/geometry.h"
