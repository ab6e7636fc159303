#include "formula/incremental_cache.h"

#include <algorithm>

namespace vantor {

void IncrementalCache::Install(size_t statements) {
    last_ = {};
    statements_.assign(statements, StatementState{});
}

void IncrementalCache::BeginRun(const BianList& raw, int len, RunKey key, size_t statements) {
    ++serial_;
    // No bar before the first changed raw bar may differ, as long as the program, its
    // parameters, the context words and the price adjustment stay as they were and the data
    // only grew.
    keep_ = last_.ok && last_.key.params == key.params && last_.key.period == key.period &&
            last_.key.context == key.context && !key.adjusted && len >= last_.len &&
            last_.len > 0 && statements_.size() == statements;
    rawFrom_ = 0;
    rawFroms_.clear();
    if (keep_) {
        // A statement reads only some of the raw series; each has its own first changed bar.
        rawFrom_ = std::min(raw.ChangedSince(last_.version), last_.len);
        for (size_t k = 0; k < raw.size(); ++k) {
            const Tbian& b = raw[k];
            rawFroms_.emplace_back(&b,
                                   std::min(raw.ChangedSince(last_.version, &b.name), last_.len));
        }
    }
    constsChecked_ = 0;
    constsDiffer_ = false;
    last_.ok = false;
    runKey_ = std::move(key);
    runLen_ = len;
    running_ = true;
    runWrites_ = writes_;
}

void IncrementalCache::Completed(size_t index, const ConstList& consts) {
    statements_[index].serial = serial_;
    for (; constsChecked_ < consts.size(); ++constsChecked_)
        if (constsChecked_ >= last_.consts.size() ||
            consts.line(constsChecked_) != last_.consts[constsChecked_])
            constsDiffer_ = true;
}

void IncrementalCache::EndRun(const BianList& raw, const ConstList& consts, bool ok) {
    running_ = false;
    last_.version = raw.version;
    last_.len = runLen_;
    last_.key = std::move(runKey_);
    last_.consts.resize(consts.size());
    for (size_t k = 0; k < consts.size(); ++k) last_.consts[k] = consts.line(k);
    last_.ok = ok;
}

int IncrementalCache::SeriesFrom(const BianList& raw, const Tbian* b) const {
    if (!b) return 0;
    if (raw.find(b->name) == b) {
        for (const auto& [series, from] : rawFroms_)
            if (series == b) return from;
        return 0;
    }
    return b->stampSerial == serial_ ? b->from : 0;
}

bool IncrementalCache::MayKeep(size_t index, const Tbian* before) const {
    const StatementState& s = statements_[index];
    return keep_ && !constsDiffer_ && s.serial + 1 == serial_ && before &&
           before->writes == s.writes;
}

std::array<ResumePoint, 2> IncrementalCache::TakePoints(size_t index) {
    return std::exchange(statements_[index].points, {});
}

void IncrementalCache::StampResult(Tbian* b, int from) const {
    if (!b || !WrittenThisRun(*b)) return; // a constant this time: the series is older
    b->stampSerial = serial_;
    b->from = std::max(from, 0);
}

bool IncrementalCache::DerivedCurrent(const std::string& name, std::uint64_t version) const {
    auto built = derived_.find(name);
    return built != derived_.end() && built->second == version;
}

} // namespace vantor
