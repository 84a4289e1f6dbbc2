// Names the cases of a parameterised test table after their `name` field, so CTest lists readable names.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace qvtest {

struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& param) const {
    std::string n = param.param.name;
    for (char& ch : n)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
  }
};

}  // namespace qvtest
