// A parameterized test case named after its description: its letters and digits, the rest
// underscores, as GoogleTest wants a name.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace mirkaz::test {

struct TCaseName {
    template <class TCaseParam>
    std::string operator()(const ::testing::TestParamInfo<TCaseParam>& Info) const {
        std::string Name;
        for (const char* C = Info.param.What; *C != '\0'; ++C) {
            Name += std::isalnum(static_cast<unsigned char>(*C)) ? *C : '_';
        }
        return Name;
    }
};

} // namespace mirkaz::test
