#pragma once

#include "design/kit/ElidedLabel.h"
#include "editorial/EditorialIdentity.h"

#include <QLabel>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QScrollArea;

namespace orvo {

class DirectoryState;
class EditorialPortraitView;
class TovelImageCache;

// A fact's value that opens an address (a mail or Instagram link): the text
// as typed, underlined, never markup, cut with "…" when its room is short; a
// click hands the address to the system.
class EditorialFactLink final : public ElidedLabel
{
    Q_OBJECT

public:
    EditorialFactLink(const QString &text, QUrl address, QWidget *parent = nullptr);
    const QUrl &address() const noexcept { return m_address; }

signals:
    void opened(const QUrl &address);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QUrl m_address;
};

// The read-only grid of a person's contact facts: disciplines, base, e-mail,
// Instagram and, when there is one, the phone. Plain values are selectable.
class EditorialContactFactsView final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorialContactFactsView(const EditorialIdentity &identity, QWidget *parent = nullptr);
};

// One person's contact details as a card: a header with the portrait, the
// caption, the name and a close button; the host's content scrolling in a
// body at most 460 high; the host's footer underneath. The card is 600 wide.
class EditorialContactCard final : public QWidget
{
    Q_OBJECT

public:
    EditorialContactCard(const QString &name, std::function<void()> close, QWidget *content, QWidget *footer,
                         std::optional<EditorialIdentity> person, DirectoryState *directory = nullptr,
                         QWidget *parent = nullptr, TovelImageCache *images = nullptr);

    QLabel *titleLabel() const noexcept { return m_title; }
    QAbstractButton *closeButton() const noexcept { return m_close; }
    QScrollArea *body() const noexcept { return m_body; }
    EditorialPortraitView *portrait() const noexcept { return m_portrait; }
    // Takes a new body content and footer (the old ones are deleted).
    void setContent(QWidget *content, QWidget *footer);
    void setPerson(const QString &name, std::optional<EditorialIdentity> person);

private:
    QLabel *m_title = nullptr;
    QAbstractButton *m_close = nullptr;
    QScrollArea *m_body = nullptr;
    QWidget *m_footerHolder = nullptr;
    EditorialPortraitView *m_portrait = nullptr;
};

// The card's footer when a person is shown read-only: the open button (for
// an available person who is not typed by hand, when the host can open
// people; disabled when there is no contact or member to open) and "[ DONE ]",
// which Escape presses.
class EditorialContactReadActions final : public QWidget
{
    Q_OBJECT

public:
    EditorialContactReadActions(std::optional<EditorialIdentity> identity, std::function<void()> open,
                                std::function<void()> close, QWidget *parent = nullptr);

    QAbstractButton *openButton() const noexcept { return m_open; }
    QAbstractButton *doneButton() const noexcept { return m_done; }

private:
    QAbstractButton *m_open = nullptr;
    QAbstractButton *m_done = nullptr;
};

// The body for a person shown read-only: the facts, where the person comes
// from, and the person's representation (made by the host; `editable` only
// reaches it).
class EditorialDirectoryContactContent final : public QWidget
{
    Q_OBJECT

public:
    using Representation = std::function<QWidget *(const EditorialIdentity &identity, bool editable, QWidget *parent)>;
    EditorialDirectoryContactContent(const EditorialIdentity &identity, bool editable,
                                     const Representation &representation, QWidget *parent = nullptr);
};

} // namespace orvo
