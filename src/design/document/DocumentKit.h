#pragma once

#include "design/badges/CapsuleBadge.h"
#include "design/theme/Palette.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <optional>

class QDateEdit;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace orvo {

class OrvoSecondaryButton;
class OrvoTransition;

// The colours the document screens mark states and notices with.
enum class DocumentTone { green, amber, red, muted };
DynamicColor documentToneColor(DocumentTone tone);

// A section heading: the text upper-cased in the muted monospaced caption.
class LORSectionLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit LORSectionLabel(const QString &text, QWidget *parent = nullptr);
};

// A small state tag: the text in the tone's colour on its 12 % wash.
class LORStateBadge : public CapsuleBadge
{
    Q_OBJECT
public:
    LORStateBadge(const QString &text, DocumentTone tone, QWidget *parent = nullptr);
    DocumentTone tone() const { return m_tone; }
    void setState(const QString &text, DocumentTone tone);

private:
    DocumentTone m_tone;
};

// A titled tactile plate around any content. With a flexible height it
// takes the height offered and keeps the content at the top.
class LORFactPlate final : public QWidget
{
    Q_OBJECT
public:
    LORFactPlate(const QString &title, bool flexibleHeight, QWidget *content, QWidget *parent = nullptr);
    QWidget *content() const { return m_content; }
    bool isFlexibleHeight() const { return m_flexible; }
    void setFlexibleHeight(bool flexible);

private:
    QWidget *m_content;
    QVBoxLayout *m_column;
    bool m_flexible;
};

// One fact: the label and the trimmed value, else the fallback in the
// muted ink; with neither it is hidden and takes no space. A hairline rule
// runs along its top, so a column of rows shows a rule above each fact.
class LORFactRow final : public QWidget
{
    Q_OBJECT
public:
    LORFactRow(const QString &label, const std::optional<QString> &value,
               const std::optional<QString> &fallback = std::nullopt, QWidget *parent = nullptr);
    void setValue(const std::optional<QString> &value, const std::optional<QString> &fallback = std::nullopt);
    // The text shown, none for an empty row; and whether it is the fallback.
    std::optional<QString> shownText() const;
    bool showsFallback() const { return m_fallbackShown; }
    QLabel *valueLabel() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_value;
    bool m_empty = true;
    bool m_fallbackShown = false;
};

// A tinted message box with a bar of its tone along the leading edge.
class LORNotice final : public QWidget
{
    Q_OBJECT
public:
    LORNotice(DocumentTone tone, const QString &text, QWidget *parent = nullptr);
    DocumentTone tone() const { return m_tone; }
    QString text() const;
    void setNotice(DocumentTone tone, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DocumentTone m_tone;
    QLabel *m_label;
};

// A text-only action: muted at rest; under the pointer the ink, or red
// when it is destructive. Its focus ring runs outside the caption.
class LORQuietAction final : public QPushButton
{
    Q_OBJECT
public:
    LORQuietAction(const QString &title, bool destructive = false, QWidget *parent = nullptr);
    bool isDestructive() const { return m_destructive; }
    bool isHovered() const { return m_hovered; }
    // The ink for the current hover (0 at rest, 1 under the pointer).
    DynamicColor currentInk() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHovered(bool hovered);
    void applyInk();

    bool m_destructive;
    bool m_hovered = false;
    OrvoTransition *m_hover;
};

// A labelled single-line field. It keeps no copy: the owner sets the text
// and hears every edit.
class LORLabeledField final : public QWidget
{
    Q_OBJECT
public:
    LORLabeledField(const QString &label, const QString &placeholder = {}, bool disabled = false,
                    QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    QString text() const;
    // Sets the shown text without announcing it.
    void setText(const QString &text);
    void setFieldDisabled(bool disabled);
    bool isFieldDisabled() const { return m_disabled; }

signals:
    void textEdited(const QString &text);

private:
    QLineEdit *m_field;
    bool m_disabled = false;
};

// A labelled optional date: "[ SET DATE ]" while none is set, else a date
// picker and, when clearable, "[ CLEAR ]"; the marker says whether it is
// required, amber while a required date is missing; the hint below. A
// required field is never clearable; an optional one is unless told.
class LORDateField final : public QWidget
{
    Q_OBJECT
public:
    LORDateField(const QString &label, bool required, const QString &hint, QWidget *parent = nullptr);
    std::optional<QDateTime> date() const { return m_date; }
    // Shows the owner's date without announcing it.
    void setDate(const std::optional<QDateTime> &date);
    void setHint(const QString &hint);
    void setClearable(bool clearable);
    bool isRequired() const { return m_required; }
    QLabel *marker() const { return m_marker; }
    QLabel *hintLabel() const { return m_hint; }
    OrvoSecondaryButton *setButton() const { return m_set; }
    OrvoSecondaryButton *clearButton() const { return m_clear; }
    QDateEdit *picker() const { return m_picker; }
    // The marker's colour now.
    DynamicColor markerColor() const;

signals:
    void dateChanged(const std::optional<QDateTime> &date);

private:
    void pick(const std::optional<QDateTime> &date);
    void refresh();

    bool m_required;
    bool m_clearable;
    std::optional<QDateTime> m_date;
    QLabel *m_marker;
    OrvoSecondaryButton *m_set;
    QDateEdit *m_picker;
    OrvoSecondaryButton *m_clear;
    QLabel *m_hint;
    bool m_filling = false;
};

// The one-point spectrum rule along the top of a document card or preview.
class LORSpectrumHairline final : public QWidget
{
    Q_OBJECT
public:
    explicit LORSpectrumHairline(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The document views' waiting page: a small busy bar above its caption,
// centred; `caption` answers the label for a caption that changes.
QWidget *lorBusyPage(const QString &caption, QWidget *parent, QLabel **label = nullptr);

// The scrolling body of a document's detail: a canvas column (24 around, 16
// apart) whose first item is the block the detail's notices go into.
struct DocumentDetailBody
{
    QScrollArea *scroll = nullptr;
    QWidget *content = nullptr;
    QVBoxLayout *body = nullptr;
    QWidget *notices = nullptr;
    QVBoxLayout *noticeColumn = nullptr;
};
DocumentDetailBody documentDetailBody(QWidget *owner);
// A document area on white, whatever the theme, as paper is.
void showOnPaper(QWidget *widget);

// A form section: its heading above the content.
class LORFormSection final : public QWidget
{
    Q_OBJECT
public:
    LORFormSection(const QString &title, QWidget *content, QWidget *parent = nullptr);
    QWidget *content() const { return m_content; }

private:
    QWidget *m_content;
};

} // namespace orvo
