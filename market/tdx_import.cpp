/*
 * Converts the files of a Tdx data tree into the program's text files on a job pool, and reports
 * how it went. ListTdxFiles gathers the files of the day or minute source folders. Start settles
 * each file as filtered, skipped, failed or bound for a target, and groups the files that share a
 * target. It then queues one job per group, and each job converts its files in order. Every
 * settled file passes through Report, which counts it and calls the progress callback. Finish,
 * reached through Wait or WaitFor, waits for the jobs, and the summary functions turn the results
 * into the user's report.
 */
#include "market/tdx_import.h"
#include "base/text.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <map>
#include <system_error>

#include "market/data_files.h"

namespace fs = std::filesystem;

namespace vantor {

namespace {

// A source folder relative to the Tdx root, and the layout its files are read with.
struct SourceFolder {
    const char* relative;
    TdxLayout layout;
};

constexpr SourceFolder kDayFolders[] = {{"Vipdoc/ds/lday", TdxLayout::Day},
                                        {"Vipdoc/sh/lday", TdxLayout::StockDay},
                                        {"Vipdoc/sz/lday", TdxLayout::StockDay}};
constexpr SourceFolder kMinuteFolders[] = {{"Vipdoc/ds/minline", TdxLayout::Minute}};

} // namespace

std::vector<TdxSourceFile> ListTdxFiles(const std::string& tdxRoot, TdxImportKind kind,
                                        int* foldersFound) {
    std::vector<TdxSourceFile> files;
    int found = 0;
    // A folder counts as found only when it is a directory; its files get the folder's layout and
    // forward-slash paths.
    auto scan = [&](const SourceFolder& folder) {
        std::string dir = FindPathNoCase(tdxRoot, folder.relative);
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return;
        ++found;
        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec))
                files.push_back({it->path().generic_string(), folder.layout});
    };
    if (kind == TdxImportKind::Day)
        for (const auto& f : kDayFolders) scan(f);
    else
        for (const auto& f : kMinuteFolders) scan(f);
    // Sorting by path makes the group order and the report order independent of directory
    // iteration.
    std::sort(files.begin(), files.end(),
              [](const TdxSourceFile& a, const TdxSourceFile& b) { return a.sPath < b.sPath; });
    if (foldersFound) *foldersFound = found;
    return files;
}

TdxImportSummary SummarizeTdxImport(const std::vector<TdxFileResult>& results) {
    TdxImportSummary s;
    s.nFiles = results.size();
    for (const auto& r : results) {
        switch (r.status) {
        case TdxFileStatus::Converted:
            ++s.nConverted;
            break;
        // Filtered files count as skipped, though they carry no message.
        case TdxFileStatus::Filtered:
        case TdxFileStatus::Skipped:
            ++s.nSkipped;
            break;
        case TdxFileStatus::Failed:
            ++s.nFailed;
            break;
        case TdxFileStatus::Cancelled:
            ++s.nCancelled;
            break;
        }
        if (r.status != TdxFileStatus::Converted) continue;
        // A target whose folder is named min5data in any letter case counts as a five-minute file.
        if (LowerAscii(fs::path(r.sTarget).parent_path().filename().string()) == "min5data")
            ++s.nFiveMinute;
        if (r.written.how == DataFileWrite::Replaced) ++s.nReplaced;
        if (r.written.how == DataFileWrite::Merged) ++s.nMerged;
    }
    return s;
}

std::string TdxSummaryText(const TdxImportSummary& s) {
    std::string counts = "已转换 " + std::to_string(s.nConverted) + " 个文件，跳过 " +
                         std::to_string(s.nSkipped) + " 个，失败 " + std::to_string(s.nFailed) +
                         " 个。";
    if (s.nReplaced + s.nMerged > 0)
        counts += "其中替换原有文件 " + std::to_string(s.nReplaced) + " 个，合并 " +
                  std::to_string(s.nMerged) + " 个。";
    // A cancel outranks failures in the heading.
    if (s.nCancelled > 0)
        return "数据导出已取消！" + counts + "未导出 " + std::to_string(s.nCancelled) + " 个。";
    return (s.nFailed == 0 ? "数据导出完毕！" : "数据导出未全部完成，有文件转换失败！") + counts;
}

std::string TdxWrittenText(const std::vector<TdxFileResult>& results) {
    std::string text;
    for (const auto& r : results) {
        // Only replaced and merged targets are listed, each as folder/name; newly created files
        // are not.
        if (r.status != TdxFileStatus::Converted || r.written.how == DataFileWrite::Created)
            continue;
        const fs::path target(r.sTarget);
        const std::string name =
            target.parent_path().filename().string() + "/" + target.filename().string();
        if (!text.empty()) text += "\n";
        if (r.written.how == DataFileWrite::Replaced)
            text += "替换：" + name;
        else
            text += "合并：" + name + "（保留原有 " + std::to_string(r.written.nKept) + " 根K线）";
    }
    return text;
}

std::string TdxReportText(const std::vector<TdxFileResult>& results, std::size_t maxLines) {
    const TdxImportSummary s = SummarizeTdxImport(results);
    std::string text = TdxSummaryText(s);
    if (s.nFiveMinute > 0)
        text += "\n其中 " + std::to_string(s.nFiveMinute) +
                " 个5分钟文件（.lc5）导出到 min5data 文件夹，不替换同一品种的1分钟数据。";
    const std::string written = TdxWrittenText(results);
    if (!written.empty()) text += "\n" + written;
    std::size_t listed = 0, left = 0;
    for (const auto& r : results) {
        if (r.status != TdxFileStatus::Failed && r.status != TdxFileStatus::Cancelled) continue;
        // When there are more cancelled files than maxLines, none of them is listed, and the line
        // budget goes to failed files. For example, maxLines 20 with 3 failed and 30 cancelled
        // gives 3 lines and 30 left.
        if (r.status == TdxFileStatus::Cancelled && s.nCancelled > maxLines) {
            ++left; // a long run of cancelled files is counted, not listed
            continue;
        }
        if (listed < maxLines) {
            text += "\n" + r.sMessage;
            ++listed;
        } else {
            ++left;
        }
    }
    if (left > 0) text += "\n……另有 " + std::to_string(left) + " 个文件未列出。";
    return text;
}

TdxImport::~TdxImport() {
    Finish();
}

void TdxImport::Finish() {
    // Resetting the group before the pool lets queued jobs end before their threads go.
    group_.reset(); // waits for the jobs
    pool_.reset();
}

void TdxImport::Report(std::size_t index) {
    // The mutex serialises counting and the callback, so done_ rises by one per settled file and
    // callbacks never overlap. The callback runs on whichever thread settles the file, including
    // the caller's thread during Start.
    std::lock_guard<std::mutex> lock(reportMutex_);
    ++done_;
    if (onProgress_) onProgress_(TdxProgress{done_, results_.size(), &results_[index]});
}

bool TdxImport::Start(const TdxImportOptions& options, TdxProgressFn onProgress) {
    FErrorString.clear();
    // A run still in progress is refused; a finished one is released by Finish before the new run
    // begins.
    if (group_ && !group_->Finished()) {
        FErrorString = "数据导出正在进行，请等待完成。";
        return false;
    }
    Finish();
    results_.clear();
    done_ = 0;
    onProgress_ = std::move(onProgress);

    int found = 0;
    std::vector<TdxSourceFile> files = ListTdxFiles(options.sTdxRoot, options.kind, &found);
    const std::string mainFolder =
        FindPathNoCase(options.sTdxRoot,
                       options.kind == TdxImportKind::Day ? "Vipdoc/ds/lday" : "Vipdoc/ds/minline");
    // found counts existing source folders, so a missing folder and an empty one give different
    // errors; both name only the main ds folder.
    if (found == 0) {
        FErrorString = "找不到数据文件夹：" + mainFolder;
        return false;
    }
    if (files.empty()) {
        FErrorString = "数据文件夹中没有文件：" + mainFolder;
        return false;
    }
    const std::atomic<bool>* cancel = options.pCancel;

    // Settle every file: filtered out, skipped, or a conversion into its text file. Files
    // bound for the same text file form one group that converts them in list order.
    std::vector<std::string> filter = SplitCodeFilter(options.sFilter);
    // results_ is sized once here, because jobs take references into it; it must not change size
    // until Finish.
    results_.resize(files.size());
    std::map<std::string, std::vector<std::size_t>> groups; // lower-cased target → files
    std::vector<std::string> groupOrder;
    // Each target folder is checked or created once per run. An empty path records the failure,
    // and every later file bound for that folder then fails too.
    std::map<std::string, std::string> folders; // folder name → existing path, or "" on failure
    for (std::size_t i = 0; i < files.size(); ++i) {
        TdxFileResult& r = results_[i];
        r.sSource = files[i].sPath;
        std::string name = fs::path(r.sSource).filename().string();
        if (!MatchesCodeFilter(name, filter)) {
            r.status = TdxFileStatus::Filtered;
            continue;
        }
        if (!IsTdxDataFileName(files[i].layout, name)) {
            r.status = TdxFileStatus::Skipped;
            r.sMessage = "不是要导出的数据文件：" + r.sSource;
            continue;
        }
        std::string code = TdxCodeOfFileName(name);
        if (code.empty()) {
            r.status = TdxFileStatus::Skipped;
            r.sMessage = "文件名中没有品种代码：" + r.sSource;
            continue;
        }
        std::string folder = TdxTargetFolder(files[i].layout, name);
        auto [dir, added] = folders.emplace(folder, "");
        if (added) {
            std::string path = FindPathNoCase(options.sProgramDir, folder);
            std::error_code ec;
            if (fs::is_directory(path, ec) || fs::create_directories(path, ec)) dir->second = path;
        }
        if (dir->second.empty()) {
            r.status = TdxFileStatus::Failed;
            r.sMessage = "无法创建文件夹：" + FindPathNoCase(options.sProgramDir, folder);
            continue;
        }
        // An existing file of the code in any letter case is the one replaced.
        r.sTarget = FindPathNoCase(dir->second, code + ".txt");
        // The key lower-cases folder and code, so files that give the same target in any letter
        // case join one group. They are then converted one after another, never at the same time.
        std::string key = LowerAscii(folder + "/" + code);
        auto& group = groups[key];
        if (group.empty()) groupOrder.push_back(key);
        group.push_back(i);
    }
    // Files of the same group share the target found for the first of them.
    for (auto& [key, group] : groups)
        for (std::size_t i : group) results_[i].sTarget = results_[group.front()].sTarget;

    // Files without a target are reported now, on the caller's thread, before any job runs.
    for (std::size_t i = 0; i < results_.size(); ++i)
        if (results_[i].sTarget.empty()) Report(i);
    // With nothing to convert no pool is made and group_ stays null, so WaitFor and Wait return at
    // once.
    if (groupOrder.empty()) return true;

    // Zero means one thread per hardware thread. The clamp keeps at least one and no more than
    // there are groups: 8 hardware threads and 3 groups give 3.
    unsigned threads = options.nThreads ? options.nThreads : std::thread::hardware_concurrency();
    threads = std::clamp<unsigned>(threads, 1, static_cast<unsigned>(groupOrder.size()));
    pool_ = std::make_unique<TJobPool>(threads);
    group_ = std::make_unique<TJobGroup>(*pool_);
    for (const auto& key : groupOrder) {
        std::vector<std::pair<std::size_t, TdxLayout>> members;
        for (std::size_t i : groups[key]) members.emplace_back(i, files[i].layout);
        // Each job owns its member list and touches only its own results_ entries, so jobs share
        // nothing but Report.
        group_->Queue([this, cancel, members = std::move(members)] {
            for (auto [i, layout] : members) {
                TdxFileResult& r = results_[i];
                // The flag is checked before each file: a file already converting finishes, and
                // the group's remaining files are marked cancelled.
                if (cancel && cancel->load()) {
                    r.status = TdxFileStatus::Cancelled;
                    r.sMessage = "已取消，未导出：" + r.sSource;
                    Report(i);
                    continue;
                }
                // An exception from the conversion marks the file failed with a general message
                // rather than leaving the job.
                try {
                    if (ConvertTdxFile(r.sSource, layout, r.sTarget, r.nLines, r.sMessage,
                                       &r.written))
                        r.status = TdxFileStatus::Converted;
                    else
                        r.status = TdxFileStatus::Failed;
                } catch (const std::exception&) {
                    r.status = TdxFileStatus::Failed;
                    r.sMessage = "无法转换文件：" + r.sSource;
                }
                Report(i);
            }
        });
    }
    return true;
}

bool TdxImport::WaitFor(std::chrono::milliseconds timeout) {
    // With no run, this returns true; it returns false while jobs remain after the timeout.
    // Otherwise the pool is released and it returns true.
    if (!group_ || !group_->WaitFor(timeout)) return !group_;
    Finish();
    return true;
}

const std::vector<TdxFileResult>& TdxImport::Wait() {
    Finish();
    return results_;
}

// Runs an import to its end and blocks the caller. A start error is returned in sError with
// results emptied; otherwise results receive every file's outcome once all jobs have settled.
bool RunTdxImport(const TdxImportOptions& options, const TdxProgressFn& onProgress,
                  std::vector<TdxFileResult>& results, std::string& sError) {
    TdxImport import;
    if (!import.Start(options, onProgress)) {
        sError = import.FErrorString;
        results.clear();
        return false;
    }
    results = import.Wait();
    return true;
}

} // namespace vantor
