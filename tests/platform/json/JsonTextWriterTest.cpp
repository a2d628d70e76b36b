#include "platform/json/JsonParse.h"
#include "platform/json/JsonTextWriter.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

QString written(QStringView text)
{
    JsonTextWriter writer;
    writer.beginArray();
    writer.value(text);
    writer.endArray();
    return parseJson(writer.take()).toArray().first().toString();
}

TEST(JsonTextWriter, TextReadsBackAsWritten)
{
    const QList<QString> texts{
        QString(),
        QStringLiteral("plain & simple"),
        QStringLiteral("\"quoted\" back\\slash /"),
        QStringLiteral("line\nbreak\ttab\rreturn\bback\fform"),
        QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f),
        QStringLiteral("Zoë, 東京, \u2028"),
        QString::fromUcs4(U"\U0001F4F7 camera"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(written(text), text);
    }
}

TEST(JsonTextWriter, LoneSurrogatesBecomeReplacementCharacters)
{
    const QString high = QStringLiteral("a") + QChar(0xd83d) + QStringLiteral("b");
    const QString low = QString(QChar(0xdc37)) + QStringLiteral("c");
    const QString end = QStringLiteral("d") + QChar(0xd83d);
    EXPECT_EQ(written(high), QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(written(low), QStringLiteral("\uFFFDc"));
    EXPECT_EQ(written(end), QStringLiteral("d\uFFFD"));
}

TEST(JsonTextWriter, SeparatorsAndValues)
{
    JsonTextWriter writer;
    writer.beginObject();
    writer.key(QLatin1StringView("rows"));
    writer.beginArray();
    writer.beginObject();
    writer.endObject();
    writer.beginObject();
    writer.key(u"id");
    writer.value(QUuid(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")));
    writer.key(u"vip");
    writer.value(true);
    writer.endObject();
    writer.endArray();
    writer.key(QLatin1StringView("count"));
    writer.value(qint64(-9007199254740993));
    writer.key(QLatin1StringView("a \"b\""));
    writer.null();
    writer.key(QLatin1StringView("empty"));
    writer.beginArray();
    writer.endArray();
    writer.endObject();
    EXPECT_EQ(writer.take(), QByteArray(R"({"rows":[{},{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","vip":true}],)"
                                        R"("count":-9007199254740993,"a \"b\"":null,"empty":[]})"));
    EXPECT_TRUE(writer.take().isEmpty());
}

} // namespace
} // namespace orvo::test
