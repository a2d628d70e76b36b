#pragma once

#include "samples/views/SamplesSheetFrame.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace orvo {

class OrvoConfirmation;
class SamplesSheetHeading;
class SamplesState;

// The sheet that adds one catalogue item: one piece with its first unit, in
// an existing collection or a new private one. What is typed is the desk's
// creator draft; the write is the desk's step-by-step create, which resumes
// where a failure left it. The sheet closes once the draft is complete,
// whichever button finished it.
class SamplesCreateSheet : public SamplesGuardedSheet
{
    Q_OBJECT

public:
    SamplesCreateSheet(SamplesState &desk, std::function<void()> dismiss, QWidget *parent = nullptr);


protected:
    bool unsaved() const override;
    bool locked() const override;
    bool sending() const override;
    void leave() override;
    void refreshForWorkspace() override { sync(); }

private:
    void sync();
    bool pending() const;
    void create();

    QPointer<SamplesState> m_desk;
    std::function<void()> m_dismiss;
    SamplesSheetHeading *m_heading = nullptr;
    QComboBox *m_collection = nullptr;
    QWidget *m_newCollection = nullptr;
    QComboBox *m_brand = nullptr;
    QWidget *m_brandNameBox = nullptr;
    QLabel *m_sharedNote = nullptr;
    QLineEdit *m_brandName = nullptr;
    QLineEdit *m_collectionName = nullptr;
    QLineEdit *m_piece = nullptr;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_size = nullptr;
    QLineEdit *m_reference = nullptr;
    QLineEdit *m_label = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_create = nullptr;
    bool m_hadDraft = false;
};

} // namespace orvo
