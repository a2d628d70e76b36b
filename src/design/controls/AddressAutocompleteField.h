#pragma once

#include "maps/OrvoMapsRecords.h"
#include "maps/OrvoMapsService.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace orvo {

class AddressSuggestionList;

// The street-address text field of the event and call-sheet forms. While the
// operator types, suggestions of its own maps service are listed under it;
// clicking one looks the place up, writes the verified address into the field,
// the verified city into the owner's city and announces the whole address. A
// pick is never required: the typed text is the address.
//
// A lookup's answer is applied only while it belongs to the latest pick and
// the address text is still what it was when that pick was made: an answer
// arriving after the operator typed on, or after a later pick, is dropped.
//
// Owner API: address()/setAddress() and city()/setCity() carry the values
// in; addressEdited and cityChanged carry them out, addressSelected the
// verified address of a successful pick.
class AddressAutocompleteField final : public QWidget
{
    Q_OBJECT

public:
    // The field owns its maps service: the one given (which it adopts), else
    // one over the process-wide backend client.
    explicit AddressAutocompleteField(QString placeholder, QWidget *parent = nullptr, OrvoMapsService *maps = nullptr);
    ~AddressAutocompleteField() override;

    QString address() const;
    // The owner's change counts as an edit (it searches like a keystroke),
    // except before the field is first shown.
    void setAddress(const QString &address);
    const QString &city() const noexcept { return m_city; }
    // Written by a successful pick; the owner may set it any time.
    void setCity(const QString &city);

    QLineEdit *lineEdit() const { return m_edit; }
    OrvoMapsService &maps() const { return *m_maps; }
    // Whether the suggestion list is on screen, and its rows (for checks).
    bool suggestionsVisible() const;
    AddressSuggestionList *suggestionList() const { return m_list; }
    // Picks the suggestion of that row, as a click on it does.
    void pickRow(int row);
    // A pick's lookup is still running.
    bool isLookingUp() const noexcept { return m_lookupsRunning > 0; }

signals:
    // Every change of the address text (typed, picked or set by the owner).
    void addressEdited(const QString &address);
    void cityChanged(const QString &city);
    // After a successful pick, once address and city are written.
    void addressSelected(const orvo::OrvoVerifiedAddress &address);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(const QString &text);
    void syncList();
    void pick(OrvoPlacePrediction prediction);
    void applyLookup(quint64 pickSerial, QString addressAtPick, OrvoPlacePrediction prediction,
                     std::optional<OrvoVerifiedAddress> verified);
    void writeAddress(const QString &text);

    QLineEdit *m_edit = nullptr;
    AddressSuggestionList *m_list = nullptr;
    QPointer<OrvoMapsService> m_maps;
    QString m_city;
    bool m_shownOnce = false;
    bool m_showSuggestions = false;
    bool m_suppressNextSearch = false;
    quint64 m_pickSerial = 0;
    int m_lookupsRunning = 0;
};

// The suggestion rows under the field: the primary text over the secondary
// one, a divider between rows, on a raised surface with a rounded border.
class AddressSuggestionList final : public QWidget
{
    Q_OBJECT

public:
    explicit AddressSuggestionList(QWidget *parent = nullptr);

    void setPredictions(QList<OrvoPlacePrediction> predictions);
    const QList<OrvoPlacePrediction> &predictions() const noexcept { return m_predictions; }
    QRect rowRect(int row) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void rowClicked(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int rowHeight(int row) const;

    QList<OrvoPlacePrediction> m_predictions;
};

} // namespace orvo
