#pragma once

#include "design/sheet/PortraitViews.h"
#include "editorial/EditorialIdentity.h"

#include <QAbstractButton>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace orvo {

class DirectoryState;
class FlowLayout;
class TovelImageCache;

// The head of a person record: portrait, name in capitals, role, where the
// person is (currently, in green with a dot, or usually), a wrapping row of
// the page's badges, and the VIP star. The star runs the page's operation
// and stays disabled until it ends; the header never flips the mark itself.
class DirectoryRecordHeader final : public QWidget
{
    Q_OBJECT

public:
    using ToggleVIP = std::function<QCoro::Task<void>()>;

    DirectoryRecordHeader(PortraitSubject subject, std::optional<QString> currentCity, std::optional<QString> homeCity,
                          bool isVIP, ToggleVIP toggleVIP, QList<QWidget *> badges, bool readOnly,
                          TovelImageCache *cache, QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_name; }
    QLabel *roleLabel() const { return m_role; }
    QLabel *placeLabel() const { return m_place; }
    QPushButton *vipButton() const { return m_vip; }
    PortraitAvatarButton *portrait() const { return m_portrait; }
    bool updatingVIP() const noexcept { return m_updating; }
    // The mark and its operation as the record now holds them, in place (a
    // refresh keeps the header, its focus with it).
    void setVIP(bool isVIP, ToggleVIP toggleVIP);
    // Why the mark cannot be changed (the page is read-only): said by the mark.
    void setWriteRefusal(std::optional<QString> refusal);

private:
    void toggle();
    void showVIP(bool isVIP);

    ToggleVIP m_toggleVIP;
    bool m_readOnly;
    std::optional<QString> m_refusal;
    bool m_shownVIP = false;
    bool m_updating = false;
    PortraitAvatarButton *m_portrait = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_role = nullptr;
    QLabel *m_place = nullptr;
    QPushButton *m_vip = nullptr;
};

// The Instagram profile address of a stored handle or profile link; none
// when the value names no acceptable handle.
std::optional<QUrl> instagramProfileURL(const std::optional<QString> &stored);

// A row of equal-width buttons for reaching a person: EMAIL (a new message),
// COPY (the address as stored; "COPIED" for 1.4 seconds after the latest
// copy), IG (the Instagram profile), then the caller's extra buttons.
class DirectoryContactActions final : public QWidget
{
    Q_OBJECT

public:
    DirectoryContactActions(std::optional<QString> email, std::optional<QString> instagram, QList<QWidget *> extra,
                            QWidget *parent = nullptr);

    const std::optional<QUrl> &mailLink() const noexcept { return m_mail; }
    const std::optional<QUrl> &instagramLink() const noexcept { return m_instagram; }
    QPushButton *emailButton() const { return m_email; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *instagramButton() const { return m_ig; }
    int copyCount() const noexcept { return m_copyCount; }
    // The acknowledgement's wait (tests shorten it).
    void setAcknowledgementMilliseconds(int ms) { m_acknowledgeMs = ms; }
    void copy();

    // Draws a record action label: the symbol and the title in capitals.
    static QPushButton *makeActionButton(const QString &title, const QString &symbol, QWidget *parent);
    static void setActionLabel(QPushButton *button, const QString &title, const QString &symbol);

private:
    std::optional<QString> m_address;
    std::optional<QUrl> m_mail;
    std::optional<QUrl> m_instagram;
    int m_copyCount = 0;
    int m_acknowledgeMs = 1400;
    QPushButton *m_email = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_ig = nullptr;
};

// The contact actions with a GROUP button that asks the Directory screen for
// the add-to-group sheet (the screen hosts it: the record page is built anew
// whenever the record changes, and the sheet must outlive that).
class DirectoryRecordActions final : public QWidget
{
    Q_OBJECT

public:
    DirectoryRecordActions(std::optional<QString> email, std::optional<QString> instagram, EditorialIdentity person,
                           bool canGroup, bool readOnly, QWidget *parent = nullptr);

    DirectoryContactActions *actions() const { return m_actions; }
    QPushButton *groupButton() const { return m_group; }
    // The store whose groups "Group" offers; without one the action stays off.
    void setGroupStore(DirectoryState *store);

private:
    EditorialIdentity m_person;
    QPointer<DirectoryState> m_store;
    bool m_canGroup = false;
    bool m_readOnly = false;
    DirectoryContactActions *m_actions = nullptr;
    QPushButton *m_group = nullptr;
};

} // namespace orvo
