#pragma once

#include <QString>

namespace orvo {

// The desk session: only `ready` lets the desk write and listen; `failed`
// carries the failure code of the opening.
struct SamplesSession
{
    enum class Case { idle, signingIn, ready, expired, failed };

    Case kind = Case::idle;
    QString code; // failed

    static SamplesSession idle() { return {}; }
    static SamplesSession signingIn() { return {Case::signingIn, {}}; }
    static SamplesSession ready() { return {Case::ready, {}}; }
    static SamplesSession expired() { return {Case::expired, {}}; }
    static SamplesSession failed(QString code) { return {Case::failed, std::move(code)}; }

    bool isReady() const noexcept { return kind == Case::ready; }
    bool operator==(const SamplesSession &) const = default;
};

} // namespace orvo
