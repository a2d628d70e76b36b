/*
 * Uploads files to a private bucket over HTTP and checks what was stored against what a later
 * download answers. Forms are built in two ways: multipartForm joins raw parts byte by byte, which
 * allows malformed ones, and Qt's QHttpMultiPart writes a regular one. The fixture creates the
 * bucket before each test and signs every request as a user. Good forms must give back the file
 * part with its type and cache time, bad ones must be refused and leave the bucket empty, and raw
 * bodies must be stored untouched.
 */
#include "../LocalBackendTestSupport.h"

#include "localbackend/storage/StorageService.h"

#include <QHttpMultiPart>
#include <QHttpPart>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

// Uploads sent as multipart/form-data, as browsers and the official
// JavaScript client send a file, beside the raw-body form.
class StorageMultipartTest : public LocalBackendTest
{
protected:
    void SetUp() override
    {
        LocalBackendTest::SetUp();
        storage = &standIn->storage();
        // Created anew for each test, so a test may expect the bucket to hold nothing but its own
        // uploads.
        storage->createBucket(QStringLiteral("docs"));
    }

    QNetworkRequest authorized(const QString &path, const QByteArray &contentType = {}) const
    {
        QNetworkRequest r = request(path);
        // A signed-in user: the bucket is private.
        r.setRawHeader("Authorization", "Bearer " + standIn->userToken().toUtf8());
        // Left unset when empty, so that QHttpMultiPart can supply its own Content-Type with the
        // boundary it has chosen. Set as a raw header otherwise, so odd boundaries reach the
        // server as written.
        if (!contentType.isEmpty())
            r.setRawHeader("Content-Type", contentType);
        return r;
    }

    // The object's name comes from the path alone; whatever name the form gives its file part does
    // not decide where it is stored.
    ClientReply upload(const QString &name, const QByteArray &contentType, const QByteArray &body)
    {
        return call("POST", authorized(QStringLiteral("/storage/v1/object/docs/") + name, contentType), body);
    }

    ClientReply download(const QString &name)
    {
        return call("GET", authorized(QStringLiteral("/storage/v1/object/docs/") + name));
    }

    // Borrowed from standIn; lets the tests look at stored objects without going through HTTP.
    StorageService *storage = nullptr;
};

// A form with the parts given as raw text between boundaries.
QByteArray multipartForm(const QByteArray &boundary, const QList<QByteArray> &parts)
{
    QByteArray body;
    // Boundary "q" and one part "A" give "--q\r\nA\r\n--q--\r\n". A part brings its own headers
    // and blank line, which is how the tests leave them out or break them.
    for (const QByteArray &part : parts)
        body += "--" + boundary + "\r\n" + part + "\r\n";
    return body + "--" + boundary + "--\r\n";
}

// File content that is awkward for a form parser: line ends, a blank line, a null byte, and "--b",
// which looks like a delimiter but belongs to no boundary used here. The length is given because
// the null would otherwise end the data; 18 counts the literal's closing null as the last byte.
const QByteArray kFormFileBytes("\x89PNG\r\n--b\r\n\r\n\x00\xff--", 18);

TEST_F(StorageMultipartTest, FormUploadsStoreTheFilePartWithItsTypeAndCacheTime)
{
    struct Case {
        const char *name;
        QByteArray contentType;
        QByteArray body;
        QByteArray storedData;
        QByteArray storedType;
        QByteArray cacheControl;
    };
    // A cacheControl field of 3600 becomes "max-age=3600", and without one the object reads as
    // "no-cache". A part without a type becomes text/plain. Fields count only when they come
    // before the file: the 60 sent after it leaves "no-cache". The third case also mixes the case
    // of the media type and surrounds the form with text that must not end up in the file.
    const Case cases[] = {
        {"as the JavaScript client sends a blob", "multipart/form-data; boundary=----formdata-1234",
         multipartForm("----formdata-1234", {"Content-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600",
                                    "Content-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
                                    "Content-Type: image/png\r\n\r\n" + kFormFileBytes}),
         kFormFileBytes, "image/png", "max-age=3600"},
        {"a part named by the object", "multipart/form-data; boundary=xyz",
         multipartForm("xyz", {"Content-Disposition: form-data; name=\"a/logo.png\"; filename=\"logo.png\"\r\n"
                      "Content-Type: image/png\r\n\r\npng"}),
         "png", "image/png", "no-cache"},
        {"no part type, parameters dropped, quoted boundary, preamble and epilogue",
         "Multipart/Form-Data; boundary=\"a b'c\"",
         "preamble\r\n" + multipartForm("a b'c", {"Content-Disposition: form-data; name=file; filename=\"x.txt\"\r\n\r\nhi"})
             + "epilogue",
         "hi", "text/plain", "no-cache"},
        {"type parameters dropped", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Disposition: form-data; name=\"\"; filename=\"n.txt\"\r\n"
                    "Content-Type: Text/Plain; charset=utf-8\r\n\r\nnote"}),
         "note", "text/plain", "no-cache"},
        {"a contentType field overrides the part's type", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Disposition: form-data; name=\"contentType\"\r\n\r\nimage/webp",
                    "Content-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
                    "Content-Type: application/octet-stream\r\n\r\nw"}),
         "w", "image/webp", "no-cache"},
        {"fields after the file do not count", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n\r\n1",
                    "Content-Disposition: form-data; name=\"cacheControl\"\r\n\r\n60"}),
         "1", "text/plain", "no-cache"},
        {"an empty file", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Disposition: form-data; name=\"\"; filename=\"blob\"\r\nContent-Type: text/csv\r\n\r\n"}),
         "", "text/csv", "no-cache"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case, up/1.bin and so on, so that no case can read back what an
        // earlier one stored.
        const QString name = QStringLiteral("up/%1.bin").arg(++n);
        const ClientReply stored = upload(name, c.contentType, c.body);
        ASSERT_EQ(stored.status, 200) << stored.body.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(stored.body).object().value("Key").toString(), QStringLiteral("docs/") + name);
        // The optional tells an empty object from a missing one: the empty file must be stored as
        // zero bytes, not be absent.
        EXPECT_EQ(storage->objectData(QStringLiteral("docs"), name), std::optional<QByteArray>(c.storedData));
        const ClientReply fetched = download(name);
        EXPECT_EQ(fetched.body, c.storedData);
        EXPECT_EQ(fetched.header("Content-Type").toStdString(), c.storedType.toStdString());
        EXPECT_EQ(fetched.header("Cache-Control").toStdString(), c.cacheControl.toStdString());
    }
}

TEST_F(StorageMultipartTest, QtsOwnFormWriterIsUnderstood)
{
    // Allocated on the heap because it has to outlive the post call; the reply takes it over
    // below.
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart cache;
    cache.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"cacheControl\""));
    cache.setBody("120");
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"\"; filename=\"blob\""));
    file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
    file.setBody(kFormFileBytes);
    // The field goes in ahead of the file, since fields after the file do not count.
    multiPart->append(cache);
    multiPart->append(file);

    // No content type is passed, so Qt writes the header itself, with a boundary that the test
    // does not know.
    QNetworkReply *reply = network.post(authorized(QStringLiteral("/storage/v1/object/docs/photo.jpg")), multiPart);
    // Qt reads the form while sending, so it must live as long as the reply. As its child it is
    // deleted together with it.
    multiPart->setParent(reply);
    const ClientReply stored = orvo::test::await(finish(reply), kFinishes);
    ASSERT_EQ(stored.status, 200) << stored.body.toStdString();
    EXPECT_EQ(storage->objectData(QStringLiteral("docs"), QStringLiteral("photo.jpg")), std::optional<QByteArray>(kFormFileBytes));
    const ClientReply fetched = download(QStringLiteral("photo.jpg"));
    EXPECT_EQ(fetched.header("Content-Type").toStdString(), "image/jpeg");
    EXPECT_EQ(fetched.header("Cache-Control").toStdString(), "max-age=120");
}

TEST_F(StorageMultipartTest, MalformedFormsAreRefusedInTheStorageErrorShape)
{
    const QByteArray file = "Content-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n\r\ndata";
    // With the file added at the end this makes 1002 parts, each of the first 1001 being a small
    // valid field, so only their number can be the reason for the refusal.
    QList<QByteArray> manyParts;
    for (int i = 0; i < 1001; ++i)
        manyParts.append("Content-Disposition: form-data; name=\"f\"\r\n\r\n");
    struct Case {
        const char *name;
        QByteArray contentType;
        QByteArray body;
        const char *message;
    };
    // In the boundary cases the body is well formed for the boundary it uses, which leaves the
    // header as the only fault. The messages tell the stages apart: the boundary is checked first,
    // then the delimiters, then each part's head, then the limits. A body that stops early is an
    // unexpected end, even in the middle of a head. The oversized field is one byte more than 1024
    // * 1024.
    const Case cases[] = {
        {"no boundary", "multipart/form-data", multipartForm("q", {file}), "Multipart: Boundary not found"},
        {"empty boundary", "multipart/form-data; boundary=", multipartForm("q", {file}), "Multipart: Boundary not found"},
        {"boundary over 70 characters", "multipart/form-data; boundary=" + QByteArray(71, 'b'),
         multipartForm(QByteArray(71, 'b'), {file}), "Multipart: Boundary not found"},
        {"boundary with a character outside the set", "multipart/form-data; boundary=\"a;b\"", multipartForm("a;b", {file}),
         "Multipart: Boundary not found"},
        {"no delimiter at all", "multipart/form-data; boundary=q", "just bytes", "Unexpected end of form"},
        {"no closing delimiter", "multipart/form-data; boundary=q", "--q\r\n" + file, "Unexpected end of form"},
        {"head cut off", "multipart/form-data; boundary=q", "--q\r\nContent-Disposition: form-data; name=\"\"",
         "Unexpected end of form"},
        {"garbage after a delimiter", "multipart/form-data; boundary=q", "--qX\r\n" + file + "\r\n--q--",
         "Malformed part boundary"},
        {"part without headers", "multipart/form-data; boundary=q", multipartForm("q", {"\r\ndata"}), "Malformed part header"},
        {"no Content-Disposition", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Type: text/plain\r\n\r\ndata"}), "Malformed part header"},
        {"disposition other than form-data", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Disposition: attachment; name=\"\"; filename=\"blob\"\r\n\r\ndata"}), "Malformed part header"},
        {"disposition without a name", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Disposition: form-data; filename=\"blob\"\r\n\r\ndata"}), "Malformed part header"},
        {"unterminated quoted name", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Disposition: form-data; name=\"x\r\n\r\ndata"}), "Malformed part header"},
        {"header line without a colon", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Disposition: form-data; name=\"\"; filename=\"b\"\r\nbroken\r\n\r\ndata"}),
         "Malformed part header"},
        {"folded header line", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Disposition: form-data;\r\n name=\"\"; filename=\"b\"\r\n\r\ndata"}), "Malformed part header"},
        {"bare LF line ends", "multipart/form-data; boundary=q",
         "--q\nContent-Disposition: form-data; name=\"\"; filename=\"b\"\n\ndata\n--q--\n", "Malformed part boundary"},
        {"part head over its limit", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Disposition: form-data; name=\"\"; filename=\"b\"\r\nX-Pad: " + QByteArray(17 * 1024, 'p')
                        + "\r\n\r\ndata"}),
         "Malformed part header"},
        {"field over its limit", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Disposition: form-data; name=\"cacheControl\"\r\n\r\n" + QByteArray(1024 * 1024 + 1, '1'),
                    file}),
         "Field value too long"},
        {"too many parts", "multipart/form-data; boundary=q", multipartForm("q", manyParts + QList<QByteArray>{file}),
         "Reach parts limit"},
        {"fields but no file", "multipart/form-data; boundary=q",
         multipartForm("q", {"Content-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600"}), "No content provided"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use one name, which is fine because none of them may store anything.
        const ClientReply refused = upload(QStringLiteral("refused.bin"), c.contentType, c.body);
        EXPECT_EQ(refused.status, 400);
        const QJsonObject error = QJsonDocument::fromJson(refused.body).object();
        // The body repeats the status as a string, not as a number; toString would give an empty
        // text for a number and fail here.
        EXPECT_EQ(error.value("statusCode").toString().toStdString(), "400");
        EXPECT_EQ(error.value("code").toString().toStdString(), "InvalidRequest");
        EXPECT_EQ(error.value("message").toString().toStdString(), c.message);
        // Checked after every case, so a form that fails late, such as one with a field over its
        // limit, must not leave a partial object behind.
        EXPECT_TRUE(storage->objectNames(QStringLiteral("docs")).isEmpty());
    }
}

TEST_F(StorageMultipartTest, RawBodiesStillStoreAsSent)
{
    // The request's content type decides how the body is read. With application/pdf the form
    // inside it is never taken apart.
    QNetworkRequest r = authorized(QStringLiteral("/storage/v1/object/docs/raw.bin"), "application/pdf");
    // A raw upload has no form fields, so its cache time comes from this header and is stored as
    // given.
    r.setRawHeader("cache-control", "max-age=60");
    // A raw body that happens to look like a form is still the object itself.
    const QByteArray body = multipartForm("q", {"Content-Disposition: form-data; name=\"\"; filename=\"b\"\r\n\r\nx"});
    ASSERT_EQ(call("POST", r, body).status, 200);
    const ClientReply fetched = download(QStringLiteral("raw.bin"));
    // The whole body comes back, delimiters and part headers included, where a form upload would
    // have kept only the "x".
    EXPECT_EQ(fetched.body, body);
    EXPECT_EQ(fetched.header("Content-Type").toStdString(), "application/pdf");
    EXPECT_EQ(fetched.header("Cache-Control").toStdString(), "max-age=60");
}

} // namespace
} // namespace orvo::localbackend::test
