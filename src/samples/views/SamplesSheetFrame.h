#pragma once

#include "design/sheet/SheetHost.h"
#include "samples/views/SamplesComponents.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace orvo {

class OrvoConfirmation;
class SamplesSheetHeading;
class SamplesState;

// What every Samples sheet is made of: the discard question over the whole
// sheet, the heading, the desk's notice bar, then the sheet's own middle and
// its footer.
struct SamplesSheetParts
{
    OrvoConfirmation *question = nullptr;
    QWidget *body = nullptr;
    QVBoxLayout *column = nullptr;
    SamplesSheetHeading *heading = nullptr;
};

// `notices`: the desk's notice bar under the heading (the access sheet
// leaves it to the desk behind it).
SamplesSheetParts buildSamplesSheet(QWidget *sheet, SamplesState &desk, QSize size, const QString &title,
                                    const std::optional<QString> &subtitle, std::function<void()> close,
                                    bool notices = true);

// A scrolled column for a sheet's form, on the sheet's ground.
struct SamplesSheetScroll
{
    QScrollArea *scroll = nullptr;
    QVBoxLayout *column = nullptr;
};
SamplesSheetScroll samplesSheetScroll(QWidget *parent, int padding, int spacing);

// The footer row on the ground colour with its top hairline, appended to
// the sheet's column.
QHBoxLayout *addSamplesSheetFooter(const SamplesSheetParts &parts, int padding, int spacing);

// A progress line with its text, for a sheet waiting on the desk's read.
QWidget *samplesWaitingPage(QWidget *parent, const QString &text, const QString &objectName);

// The question of a sheet over the desk's catalogue edits: "Discard edits"
// discards them and ends the sheet.
void askBeforeDiscardingEdits(OrvoConfirmation *question, SamplesState &desk, std::function<void()> dismiss);

// A sheet whose unsaved input is asked about before it goes: closing (its
// buttons, the heading, Escape) with unsaved input presents the question;
// without, a locked sheet stays and an unlocked one leaves. While its change
// is out it stays whatever it holds, saying why: discarding then would hide
// what the change did.
class SamplesGuardedSheet : public QWidget, public SheetLock, public SheetInput
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    void close();
    OrvoConfirmation *discardQuestion() const { return m_question; }
    // The console's refusal of writes, followed while the sheet is open.
    void followWorkspace(AppState *app);
    bool refusesClose() const override { return locked() && (!unsaved() || sending()); }
    bool holdsInput() const override { return unsaved(); }

protected:
    virtual bool unsaved() const = 0;
    virtual bool locked() const = 0;
    // A change of the sheet's is out now.
    virtual bool sending() const = 0;
    // The close of a sheet with nothing unsaved.
    virtual void leave() = 0;
    // Shows the sheet again as the desk and the console's refusal now are.
    virtual void refreshForWorkspace() {}
    void keyPressEvent(QKeyEvent *event) override;

    OrvoConfirmation *m_question = nullptr;
    SamplesWriteGate m_writeGate;
};

} // namespace orvo
