// An import over an existing data file keeps the bars the new file lacks: the merge of two
// data texts, and writing a data file that reports whether it created, replaced or merged.

#include <gtest/gtest.h>

#include "market/bar_merge.h"
#include "market/data_files.h"
#include "test_files.h"

using namespace vantor;
using namespace vantor::test;

namespace {

const char kDay1[] = "20210513,1,2,0.5,1.5,10,100";
const char kDay2[] = "20210514,2,3,1.5,2.5,20,200";
const char kDay3[] = "20240919,3,4,2.5,3.5,30,300";

// Each line gets the end appended, the last one included. So Text({}) is "" and Text({a}, "\r\n")
// is a + "\r\n".
std::string Text(std::initializer_list<std::string> lines, const char* end = "\n") {
    std::string text;
    for (const auto& l : lines) text += l + end;
    return text;
}

TEST(BarMerge, KeepsTheOldBarsTheNewTextLacks) {
    const std::string newDay2 = "20210514,9,9,9,9,9,9";
    struct Case {
        const char* what;
        std::string oldText, newText;
        // The number of old bars carried into the merge. In every case whose merged text is empty
        // it is 0.
        std::size_t kept;
        std::string merged; // empty: the new text stands alone
    };
    // In "an older, shorter import" the new text's newDay2 beats the old day-2 bar on their shared
    // date, so only kDay3 is carried over and kept is 1. The "junk" line is dropped and is not
    // counted.
    const Case cases[] = {
        {"nothing old", "", Text({kDay1}), 0, ""},
        {"same file again", Text({kDay1, kDay2}), Text({kDay1, kDay2}), 0, ""},
        {"old bars all in the new", Text({kDay1}), Text({kDay1, kDay2}), 0, ""},
        {"an older, shorter import", Text({kDay1, kDay2, kDay3}), Text({kDay1, newDay2}), 1,
         Text({kDay1, newDay2, kDay3})},
        {"newer bars after older ones", Text({kDay1}), Text({kDay2, kDay3}), 1,
         Text({kDay1, kDay2, kDay3})},
        {"a gap filled in the middle", Text({kDay1, kDay3}), Text({kDay2}), 2,
         Text({kDay1, kDay2, kDay3})},
        {"old lines that are no bars", Text({"junk", kDay3}), Text({kDay1}), 1,
         Text({kDay1, kDay3})},
        {"old lines with blanks and empty fields",
         Text({"20210513, 9,, 9, 9, 9, 9, 9", "20240919, 3, 4, 2.5, 3.5, 30, 300"}), Text({kDay1}),
         1, Text({kDay1, "20240919, 3, 4, 2.5, 3.5, 30, 300"})},
        {"minute bars: 0931 and 931 are one",
         Text({"20150310,931,1,1,1,1,1,1", "20150310,0932,2,2,2,2,2,2"}),
         Text({"20150310,0931,5,5,5,5,5,5"}), 1,
         Text({"20150310,0931,5,5,5,5,5,5", "20150310,0932,2,2,2,2,2,2"})},
        {"CR LF lines, the new text's line ends", Text({kDay3}, "\r\n"), Text({kDay1}, "\r\n"), 1,
         Text({kDay1, kDay3}, "\r\n")},
    };
    for (const Case& c : cases) {
        // Starting from "stale" shows that merged is always set. When nothing is kept it must come
        // back empty, not untouched.
        std::string merged = "stale";
        EXPECT_EQ(MergeBarTexts(c.oldText, c.newText, merged), c.kept) << c.what;
        EXPECT_EQ(merged, c.merged) << c.what;
    }
}

TEST(BarMerge, WritingADataFileSaysWhatBecameOfTheOldOne) {
    ScratchDir dir;
    const std::string file = (dir / "SH000001.txt").string();
    DataFileWrite how{};
    // A nonzero start, so the first write must reset it to 0.
    std::size_t kept = 9;
    std::string error;
    ASSERT_TRUE(WriteDataFileKeepingBars(file, Text({kDay1, kDay2, kDay3}), how, kept, error));
    EXPECT_EQ(how, DataFileWrite::Created);
    EXPECT_EQ(kept, 0u);
    // The new text lacks kDay3, so the old file's kDay3 is kept: Merged with one bar kept, and the
    // file holds all three days again.
    ASSERT_TRUE(WriteDataFileKeepingBars(file, Text({kDay1, kDay2}), how, kept, error));
    EXPECT_EQ(how, DataFileWrite::Merged);
    EXPECT_EQ(kept, 1u);
    EXPECT_EQ(ReadFile(dir / "SH000001.txt"), Text({kDay1, kDay2, kDay3}));
    const std::string longer = Text({kDay1, kDay2, kDay3, "20240920,1,1,1,1,1,1"});
    // Every old bar appears in the longer text, so nothing is kept and the write counts as
    // Replaced.
    ASSERT_TRUE(WriteDataFileKeepingBars(file, longer, how, kept, error));
    EXPECT_EQ(how, DataFileWrite::Replaced);
    EXPECT_EQ(ReadFile(dir / "SH000001.txt"), longer);
    // A folder of the file's name is neither read nor written over.
    fs::create_directories(dir / "IF.txt" / "keep");
    // The target path is a folder that holds an entry. The write must fail with the write error
    // message and leave the folder's contents in place.
    EXPECT_FALSE(WriteDataFileKeepingBars((dir / "IF.txt").string(), longer, how, kept, error));
    EXPECT_EQ(error, "无法写入文件：" + (dir / "IF.txt").string());
    EXPECT_TRUE(fs::is_directory(dir / "IF.txt" / "keep"));
}

} // namespace
