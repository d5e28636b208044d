#include <gtest/gtest.h>

#include "core/CKestrinStream.h"
