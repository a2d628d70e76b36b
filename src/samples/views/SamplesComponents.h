#pragma once

#include "design/theme/Palette.h"
#include "samples/records/SamplesValues.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QHBoxLayout;

namespace orvo {

class AppState;
class SamplesState;

// A palette colour by name, following the theme.
DynamicColor samplesColour(palette::Name name);

// A button's caption: "[ ", the text upper-cased, " ]".
QString samplesBracketed(const QString &text);

// Why the desk's stock cannot be changed, said by the frame's banner and by
// each control it turns off: the server's refusal wins over the workspace's
// own flag. None while changes may be made.
std::optional<QString> samplesReadOnlyReason(bool refusedByServer, bool workspaceReadOnly);

// What a sheet follows while it is open: the console's refusal of writes (a
// paused session, a read-only workspace learnt meanwhile), so its write
// controls turn off saying why, and on again.
class SamplesWriteGate
{
public:
    // `recheck` runs on `receiver` whenever the reason may have changed.
    void follow(AppState *app, QObject *receiver, std::function<void()> recheck);
    // The console's sentence, else the desk's read-only reason; none while
    // changes may be sent.
    std::optional<QString> refusal(const SamplesState &desk) const;

private:
    QPointer<AppState> m_app;
};

// The desk's shared pieces, drawn in its palette and faces. None of them
// reads the desk store: each is built from texts and flags.

// A full-area status text pinned to the top-left corner: the title, and the
// detail under it when there is one.
class SamplesStatus : public QWidget
{
    Q_OBJECT

public:
    SamplesStatus(const QString &title, const std::optional<QString> &detail, QWidget *parent = nullptr);
    void setTexts(const QString &title, const std::optional<QString> &detail);
    QString title() const;
    // Empty when there is no detail line.
    std::optional<QString> detail() const;

private:
    QLabel *m_title;
    QLabel *m_detail;
};

// The catalogue image well: the image when its bytes decode, otherwise the
// photo symbol and, from 100 points high, what is missing.
class SamplesImagePlate : public QWidget
{
    Q_OBJECT

public:
    SamplesImagePlate(int width, int height, QWidget *parent = nullptr);
    // `picture`: what the desk decoded for a ready state (the plate never
    // decodes); null shows as unavailable.
    void setImageState(const SamplesImageState &state, const QImage &picture = {});
    // The message under the symbol; empty when the image is shown.
    QString message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QString m_message;
};

// A hairline rule in the rule colour.
QWidget *samplesRule(QWidget *parent);

// A caption over a value that wraps onto as many lines as it needs.
class SamplesFact : public QWidget
{
    Q_OBJECT

public:
    SamplesFact(const QString &title, const QString &value, QWidget *parent = nullptr);
    void setValue(const QString &value);
    QString value() const;

private:
    QLabel *m_value;
};

// A caption (upper-cased) over a plain text field; the field is announced by
// the caption as given.
class SamplesField : public QWidget
{
    Q_OBJECT

public:
    SamplesField(const QString &label, QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    void setDisabled(bool disabled);

private:
    QLineEdit *m_edit;
};

// A dot and a short text in one colour: muted when neutral, amber when it
// asks for attention, green otherwise.
class SamplesStatusPill : public QWidget
{
    Q_OBJECT

public:
    SamplesStatusPill(const QString &text, bool attention, bool neutral, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QColor colour() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_attention;
    bool m_neutral;
};

// The heading bar of an area: "SAMPLES", "/ AREA", then the actions at the
// trailing end; the subtitle is its tooltip.
class SamplesPageHeading : public QWidget
{
    Q_OBJECT

public:
    SamplesPageHeading(const QString &area, const QString &subtitle, QWidget *parent = nullptr);
    // Appends an action at the trailing end.
    void addAction(QWidget *action);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_actions;
};

// The left column of an area: a caption band over its content.
class SamplesSidePanel : public QWidget
{
    Q_OBJECT

public:
    SamplesSidePanel(const QString &title, QWidget *content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvo
