#pragma once

#include <QPushButton>
#include <QUuid>
#include <QWidget>

#include <optional>

class QTimer;

namespace orvo {

class AvatarView;
class TovelImageCache;

// The portrait of a lead's owner, `size` points square: the operator's picture
// (or initials) with the name as help; without a name at hand, a muted
// placeholder read as "Owner unavailable".
class LeadOwner final : public QWidget
{
    Q_OBJECT

public:
    LeadOwner(std::optional<QUuid> id, std::optional<QString> name, int size, QWidget *parent = nullptr);

    // The operator's picture, when its address is known (https only; a later
    // address wins over an earlier one still loading).
    void setImage(const std::optional<QString> &url, TovelImageCache *cache);

    const std::optional<QUuid> &ownerId() const noexcept { return m_id; }
    AvatarView *avatar() const { return m_avatar; }

private:
    std::optional<QUuid> m_id;
    AvatarView *m_avatar = nullptr;
};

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
