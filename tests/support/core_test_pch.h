// Precompiled once for every Qt-free test program: GoogleTest and the standard
// headers most tests include. Only headers that need no macro of a test program
// belong here, or the compiler drops the precompiled form.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>
