/*
 * Pins the exact bytes of a multipart/form-data body, from the boundary through the field and file
 * parts to the closing delimiter. Parts are added first and prepareStreamForDispatch() then ends
 * the body, so the tests read it only after that call. A fixed creation time makes the boundary,
 * and with it the whole body, predictable.
 */
#include "online/MultipartFormData.h"

#include <gtest/gtest.h>

using lrvzq::MultipartFormData;

namespace {

const QDateTime kChristmas(QDate(2012, 12, 24), QTime(15, 30, 12, 345));

TEST(Multipart, BoundaryIsTheCreationTime)
{
    const MultipartFormData body(kChristmas);
    // After 27 dashes come month 12, day 24, year 12, then 15, 30, 12 and the milliseconds 345.
    EXPECT_EQ(body.boundary(), QString(27, '-') + "122412153012345");
    EXPECT_EQ(body.requestContentType(), "multipart/form-data; boundary=" + body.boundary());
}

TEST(Multipart, FieldsThenClosingBoundary)
{
    MultipartFormData body(kChristmas);
    body.addFormField("a", "1");
    body.addFormField("b", "2");
    body.prepareStreamForDispatch();
    const QByteArray b = body.boundary().toLatin1();
    EXPECT_EQ(body.body(),
              "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--" + b
                  + "\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\n2\r\n--" + b + "--\r\n");
}

TEST(Multipart, NamesCannotBreakTheirHeaderAndFilesTravelByBaseName)
{
    MultipartFormData body(kChristmas);
    body.addFormField("x\"\r\nContent-Type: evil", "v");
    body.addFile("pic", "/home/anna/\"my\"\r\n.png", "image/png\r\nX: y", "DATA");
    body.prepareStreamForDispatch();
    const QByteArray text = body.body();
    EXPECT_TRUE(text.contains("name=\"x%22%0D%0AContent-Type: evil\"\r\n")) << text.toStdString();
    // In the content type CR and LF each turn into a space, hence the two before X; in names they
    // are percent-encoded.
    EXPECT_TRUE(text.contains("name=\"pic\"; filename=\"%22my%22%0D%0A.png\"\r\n"
                              "Content-Type: image/png  X: y\r\n\r\nDATA\r\n"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("/home/anna"));
    EXPECT_EQ(MultipartFormData::baseName("C:\\Users\\a\\b.jpg"), "b.jpg");
}

} // namespace
