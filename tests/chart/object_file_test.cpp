// The drawn-objects file keeps what it accepted: a file written from objects read back is
// read again to the same text, the largest values allowed included.

#include <gtest/gtest.h>

#include "chart/objects/object_file.h"

namespace vantor {
namespace {

TEST(ObjectFile, ValuesAcceptedAreWrittenAsTextAcceptedAgain) {
    struct Case {
        const char* value;
        bool read;
    };
    const Case cases[] = {
        {"3e+38", true}, {"-3e+38", true},   {"3.00000001e+38", true}, {"1e-30", true},
        {"101.5", true}, {"3.1e+38", false}, {"1e+39", false},         {"inf", false},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("vantor-lines 1\n0\t29\t255\t1\t0\t1\t8\t3\t0\t0\t") +
                                 c.value + "\t0\t0\t水平线\t\n";
        WindowObjects objects;
        ASSERT_EQ(ReadObjects(text, objects), c.read) << c.value;
        if (!c.read) continue;
        const std::string written = WriteObjects(objects);
        WindowObjects again;
        ASSERT_TRUE(ReadObjects(written, again)) << c.value << ": " << written;
        EXPECT_EQ(WriteObjects(again), written) << c.value;
        EXPECT_EQ(again[0].at(0).FYY[0], objects[0].at(0).FYY[0]) << c.value;
    }
}

} // namespace
} // namespace vantor
