#pragma once

#include <QPushButton>
#include <QString>

#include <optional>

class QTimer;

namespace orvo {

// "COPY" beside an address: puts it on the clipboard and reads "COPIED" for
// 1.4 s; a second copy meanwhile does not extend that. Off without an address.
class LeadCopyButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit LeadCopyButton(std::optional<QString> email, QWidget *parent = nullptr);

    bool copied() const noexcept { return m_copied; }
    QTimer *resetTimer() const { return m_reset; }
    void copy();
    // Back to "COPY" (the timer's end).
    void resetCopied();

    static constexpr int kCopiedMilliseconds = 1400;

private:
    void setCopied(bool copied);

    std::optional<QString> m_email;
    QTimer *m_reset = nullptr;
    bool m_copied = false;
};

} // namespace orvo
