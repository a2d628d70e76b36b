#pragma once

#include "samples/views/SamplesSheetFrame.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace orvo {
class ElidedLabel;

class OrvoConfirmation;
class SamplesSheetHeading;
class SamplesState;
class SamplesStatus;

// The settings of the shown unit's collection (its name, the Letter of
// Responsibility, whether members see it), or in brand mode only the
// brand's name. The fields are the desk's edit fields; closing with edits
// asks before they are discarded.
class SamplesCollectionSheet : public SamplesGuardedSheet
{
    Q_OBJECT

public:
    SamplesCollectionSheet(SamplesState &desk, bool brandOnly, std::function<void()> dismiss, QWidget *parent = nullptr);


protected:
    bool unsaved() const override;
    bool locked() const override;
    bool sending() const override;
    void leave() override;
    void refreshForWorkspace() override { sync(); }

private:
    void sync();
    void save();

    QPointer<SamplesState> m_desk;
    bool m_brandOnly;
    std::function<void()> m_dismiss;
    SamplesSheetHeading *m_heading = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_waiting = nullptr;
    SamplesStatus *m_failed = nullptr;
    QWidget *m_form = nullptr;
    ElidedLabel *m_brandLine = nullptr;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_lor = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_save = nullptr;
};

} // namespace orvo
