// vantor-cli COMMAND [options]: results on stdout, messages on stderr, exit 0 on success.

#include <cstring>
#include <iostream>

#include "cli/commands.h"

namespace {

// One row of the dispatch table: the word compared with the first argument, the command run for
// it, and the help text printed by Usage.
struct Command {
    const char* name;
    // The command gets argc - 2 and argv + 2, so its argv[0] is already its first own word; this
    // is why the commands call ParseArgs with first 0.
    int (*run)(int argc, char** argv);
    const char* usage;
};

// Usage lists the commands in this order, and main runs the first row whose name equals the word
// exactly, so a repeated name would never be reached.
const Command kCommands[] = {
    {"bars", vantor::cli::CmdBars,
     "bars FILE [--period P] [--start ROW] [--last ROW]   print the bars of a period"},
    {"import", vantor::cli::CmdImport,
     "import TDXROOT (--day | --minute) [--filter CODES] [--into DIR] [--threads N]\n"
     "      convert a TDX installation's day or minute files into DIR's data folders"},
    {"import-csv", vantor::cli::CmdImportCsv,
     "import-csv FILE... [--code CODE] [--into DIR] [--skip-bad]\n"
     "      convert CSV bar files into DIR's daydata/ or mindata/ text files"},
    {"download", vantor::cli::CmdDownload,
     "download --host HOST [--port 19995] REMOTE LOCAL [--catalog NAME]   fetch a remote file"},
    {"journal", vantor::cli::CmdJournal,
     "journal DIR --account NAME [--equity | --export | --stats | --trips]  print an account's "
     "trade journal"},
    {"render", vantor::cli::CmdRender,
     "render FILE --out IMAGE [--period P] [--start ROW] [--last ROW] [--width W] [--height H]\n"
     "         [--windows N] [--open-only] [--formula WINDOW=FILE]... [--home DIR]\n"
     "      draw the chart as the practice shows it; --formula puts a formula file (or a\n"
     "      built-in by name) into window WINDOW (0: the main window); pictures and index\n"
     "      files are read from DIR (default: the folder above FILE's)"},
    {"practice", vantor::cli::CmdPractice,
     "practice DIR --account NAME [--script FILE] [--shots]   a practice session driven by\n"
     "      commands (from FILE or standard input), one JSON line of the account per command"},
    {"icons", vantor::cli::CmdIcons,
     "icons --out IMAGE [--zoom N]   a contact sheet of the chart's icon set"},
    {"eval", vantor::cli::CmdEval,
     "eval FILE (--formula TEXT | --file PATH | --builtin NAME) [--period P] [--start ROW]\n"
     "       [--last ROW] [--param NAME=VALUE]... [--home DIR]   run a formula and print its\n"
     "       lines as CSV; index data files are read from DIR (default: the folder above FILE's)"},
};

int Usage() {
    std::cerr << "usage: vantor-cli COMMAND [options]\n\ncommands:\n";
    // A usage text with embedded line breaks continues on indented lines under its command.
    for (const auto& c : kCommands) std::cerr << "  " << c.usage << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Help is recognised only as the first word, and it exits 2 like a bad call.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) return Usage();
    for (const auto& c : kCommands)
        if (!std::strcmp(argv[1], c.name)) return c.run(argc - 2, argv + 2);
    std::cerr << "vantor-cli: unknown command '" << argv[1] << "'\n";
    return Usage();
}
