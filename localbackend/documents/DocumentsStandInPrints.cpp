// What the documents stand-in prints: the print of each document, read on
// the serving thread, printed on any; the one-line PDFs where nothing can be
// drawn.
#include "localbackend/documents/DocumentsStandIn.h"

#include "localbackend/documents/DocumentsPrint.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <mutex>

namespace orvo::localbackend {

using namespace procedure_kit;

QByteArray DocumentsStandIn::samplePdf(const QString &title, QSize page, int fontSize, const QString &footer)
{
    // A valid one-page PDF: objects, then a cross-reference table of their offsets.
    const auto safe = [](QString text) {
        text.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9 .,:-]")));
        return text.left(80).toLatin1();
    };
    QByteArray stream = "BT /F1 " + QByteArray::number(fontSize) + " Tf 72 " + QByteArray::number(page.height() - 72)
                        + " Td (" + safe(title) + ") Tj ET";
    if (!footer.isEmpty())
        stream += " BT /F1 9 Tf 72 48 Td (" + safe(footer) + ") Tj ET";
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(page.width()) + " "
            + QByteArray::number(page.height()) + "] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    return pdfOfObjects(objects);
}

QByteArray DocumentsStandIn::pdfOfObjects(const QList<QByteArray> &objects)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}


namespace {

// Laying out and embedding the faces is the dearest part of installing the
// demo, which every test of a process does again with the same letters: the
// same print gives the same bytes (the creation date is fixed), so a print
// made once is kept. A few dozen are plenty; the letters a test makes differ.
QByteArray printedOnce(const LetterPrint &print, const std::function<QByteArray()> &draw)
{
    const QStringList parts{print.addresseeMode, print.bearerName, print.projectTitle, print.issueLabel,
                            print.seasonLabel, print.expectedRelease, print.pageExtent, print.photographerName,
                            print.talentName, print.shootDate, print.shootLocation, print.issuedPlace,
                            print.issuedOn.trimmed().isEmpty() ? QDate::currentDate().toString(Qt::ISODate) : print.issuedOn,
                            print.validFrom, print.validUntil, print.bodyText, print.signatoryName,
                            print.signatoryTitle, print.letterheadFooter, print.token, print.verificationLink};
    const QString key = parts.join(QChar(0x1f));
    static std::mutex guard;
    static QHash<QString, QByteArray> printed;
    {
        const std::lock_guard<std::mutex> lock(guard);
        const auto found = printed.constFind(key);
        if (found != printed.cend())
            return *found;
    }
    QByteArray pdf = draw();
    const std::lock_guard<std::mutex> lock(guard);
    if (printed.size() >= 64)
        printed.clear();
    printed.insert(key, pdf);
    return pdf;
}

} // namespace

QString DocumentsStandIn::verificationLink(const QString &token) const
{
    if (token.isEmpty() || !verificationBase.isValid())
        return {};
    QString text = verificationBase.toString(QUrl::FullyEncoded);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(token));
}

LetterPrint DocumentsStandIn::letterPrint(const QJsonObject &letter) const
{
    LetterPrint print = LetterPrint::fromStored(letter);
    print.letterheadFooter = stationery.value(QStringLiteral("verify_letterhead_footer")).toString();
    print.verificationLink = verificationLink(print.token);
    return print;
}

LetterPrint DocumentsStandIn::letterPreviewPrint(const QJsonObject &body) const
{
    LetterPrint print = LetterPrint::fromPreview(body);
    print.letterheadFooter = stationery.value(QStringLiteral("verify_letterhead_footer")).toString();
    return print;
}

std::optional<DocumentsStandIn::StoredSheet> DocumentsStandIn::storedSheetPrint(const QString &sheetId) const
{
    const QJsonObject *sheet = nullptr;
    for (const QJsonObject &row : callSheets) {
        if (sameId(rowText(row, "id"), sheetId))
            sheet = &row;
    }
    if (!sheet)
        return std::nullopt;
    QList<QJsonObject> crew;
    QList<QJsonObject> eats;
    for (const QJsonObject &row : recipients) {
        if (sameId(rowText(row, "call_sheet_id"), sheetId) && rowText(row, "status") == QLatin1String("active")) {
            crew.append(row);
            eats.append(dietary.value(rowText(row, "id").toLower()));
        }
    }
    return StoredSheet{SheetPrint::fromStored(*sheet, crew), eats};
}

QByteArray DocumentsStandIn::printedLetter(const LetterPrint &print)
{
    return printedOnce(print, [&print] {
        return printLetter(print).value_or(samplePdf(print.projectTitle, QSize(595, 842), 18, print.letterheadFooter));
    });
}

QByteArray DocumentsStandIn::printedSheet(const SheetPrint &print)
{
    return printCallSheet(print).value_or(samplePdf(print.title, QSize(595, 842), 18, print.letterheadFooter));
}

QByteArray DocumentsStandIn::printedCatering(const StoredSheet &stored)
{
    return printCatering(stored.print, stored.dietary).value_or(samplePdf(stored.print.title));
}

QByteArray DocumentsStandIn::letterPdf(const QJsonObject &letter) const
{
    return printedLetter(letterPrint(letter));
}


} // namespace orvo::localbackend
