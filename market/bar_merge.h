#pragma once
// Keeping the bars of a data file that an import replaces: the new file's bars are merged
// with those of the old file it lacks, so that importing an older or shorter history never
// loses what the program folder held.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantor {

// How an import wrote a data file.
enum class DataFileWrite {
    Created,  // there was no file of the code
    Replaced, // the old file held no bar the new one lacks
    Merged    // the old file's bars the new one lacks were kept
};

// The lines of `newText` together with the bars of `oldText` whose date and time (the time
// read as a number, so 0931 and 931 are one) `newText` holds no bar of, in ascending date
// and time; the new text's bar wins on an equal date and time. Lines that are no bars (a
// field count other than 7, 8 or 9) are left out of the old text. Returns the number of old
// bars kept; with 0 `merged` is left empty, as the new text stands alone.
std::size_t MergeBarTexts(std::string_view oldText, std::string_view newText, std::string& merged);

// What writing `newText` over the data file `path` does: reads the existing file (none:
// Created) and merges it (MergeBarTexts). `text` receives the merged text when bars were
// kept. False, with the message in `sError`, when the existing file cannot be read.
bool PlanDataFileWrite(const std::string& path, std::string_view newText, DataFileWrite& how,
                       std::size_t& kept, std::string& text, std::string& sError);

// Writes `newText` as the data file `path` replace-safely, keeping the bars of an existing
// file that `newText` lacks (see PlanDataFileWrite).
bool WriteDataFileKeepingBars(const std::string& path, std::string_view newText, DataFileWrite& how,
                              std::size_t& kept, std::string& sError);

} // namespace vantor
