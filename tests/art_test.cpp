#include <gtest/gtest.h>
TEST(Art, Placeholder) {}
