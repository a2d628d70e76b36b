#pragma once

#include "samples/views/SamplesSheetFrame.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace orvo {

class SamplesSheetHeading;
class SamplesState;

// Another loaded unit offered for one requested line, with the days it is
// collected and returned. The draft, the chosen unit and the days live on
// the desk; the sheet shows them and sends the offer on its own. While the
// offer is unconfirmed the choices are locked and the confirm sends the
// same request again.
class SamplesOfferSheet : public SamplesGuardedSheet
{
    Q_OBJECT

public:
    SamplesOfferSheet(SamplesState &desk, std::function<void()> dismiss, QWidget *parent = nullptr);

    QComboBox *unitPicker() const { return m_unit; }
    QLineEdit *collectField() const { return m_collect; }
    QLineEdit *returnField() const { return m_return; }
    QAbstractButton *confirmButton() const { return m_confirm; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    // The confirm's send (or resend of the unconfirmed offer).
    QCoro::Task<void> confirm();

protected:
    bool unsaved() const override;
    bool locked() const override;
    bool sending() const override;
    void leave() override;
    void refreshForWorkspace() override { sync(); }

private:
    void sync();
    bool pending() const;

    QPointer<SamplesState> m_desk;
    std::function<void()> m_dismiss;
    SamplesSheetHeading *m_heading = nullptr;
    QLabel *m_piece = nullptr;
    QLabel *m_days = nullptr;
    QLabel *m_delivery = nullptr;
    QLabel *m_revision = nullptr;
    QComboBox *m_unit = nullptr;
    QLabel *m_partial = nullptr;
    QLineEdit *m_collect = nullptr;
    QLineEdit *m_return = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_confirm = nullptr;
    // The unit options as last listed, so a publication that keeps them
    // leaves an open list alone.
    QList<std::pair<QString, QUuid>> m_options;
};

} // namespace orvo
