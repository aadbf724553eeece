/*
 * Tests of the output side: fitting a picture into a box, copying and saving bitmaps, building and
 * encoding the CSV report, and the exporter program's PDF, PNG and CSV files. Helpers make small
 * test pictures, split CSV records the way a spreadsheet does, and decode bytes with an external
 * Python interpreter, so each encoding is checked against a codec outside this program. Several
 * tests fill a TestDatabase, close it, and then run the harunire-export binary on its file,
 * comparing what it writes with what CsvReport produces in-process. The PDF tests read the pages
 * back with the pdfinfo and pdftotext tools.
 */
#include "Encoding.h"
#include "Pixels.h"
#include "TestDatabase.h"
#include "output/CsvReport.h"
#include "output/FittedPicture.h"
#include "output/PictureFile.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small picture of few colours, and one of many.
QImage fewColours()
{
    // Only three colours (white, blue, red), few enough for a GIF palette to hold exactly;
    // gifKeepsFewColoursExactly depends on that.
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(8, 8, 20, 20, QColor(0, 0, 255));
    painter.fillRect(30, 20, 20, 20, QColor(0xF8, 0x1F, 0x1F));
    return image;
}

QImage manyColours()
{
    // Every channel stays within 0..255: x * 4 and y * 4 reach at most 252, and (x + y) * 2 at
    // most 252. Pixel (40, 20) is (160, 80, 120), the value pictureFormats checks.
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    return image;
}

// Splits one CSV record as a spreadsheet reads it: quoted fields, "" for a quote inside.
QStringList fieldsOf(const QString &record)
{
    // Starting with one empty field makes an empty record one field, and a record ending in a
    // comma gets a trailing empty field; for example, `a,` gives ["a", ""].
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < record.size(); ++i) {
        const QChar c = record.at(i);
        // Inside a quoted field a doubled quote adds one quote and skips the second, so `"a""b"`
        // reads as a"b; any other quote only toggles the quoted state and is not kept.
        if (quoted && c == u'"' && i + 1 < record.size() && record.at(i + 1) == u'"')
            fields.last() += record.at(++i);
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            fields << QString();
        else
            fields.last() += c;
    }
    return fields;
}

// Bytes decoded by one of Python's own codecs, strictly; empty with the reason on failure.
QString decodedByPython(const QByteArray &bytes, const QString &codec)
{
    // Python decodes with the codec named in argv[1] in its default strict mode, then re-encodes
    // as UTF-8 so fromUtf8 can read the result back.
    QProcess python;
    python.start(
        "/usr/bin/python3",
        {"-c", "import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode(sys.argv[1]).encode())", codec});
    python.write(bytes);
    python.closeWriteChannel();
    // A timeout, a start failure or a decode error all end here. The returned error text is
    // prefixed and cannot equal an expected report, so the comparisons that follow fail.
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return "python failed: " + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, so the magic-number check fails instead of
    // the test crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestOutput : public QObject {
    Q_OBJECT
private slots:
    void fitting_data();
    void fitting();
    void copyIsExactlyTheBoxOnWhite();
    void pictureFormats_data();
    void pictureFormats();
    void gifKeepsFewColoursExactly();
    void reportOfTheExampleHousehold();
    void reportQuotesAndUnmappableCharacters();
    void formulasStayText_data();
    void formulasStayText();
    void lookAlikesSurviveBothCharacterSets_data();
    void lookAlikesSurviveBothCharacterSets();
    void lostCharactersAreNamedOrKeptInUtf8();
    void vectorPdfPage();
    void pdfTextIsTheDrawnText();
    void farOffTroubleLinesStaySmall();
};

void TestOutput::fitting_data()
{
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QRect>("placed");
    // Scale is min(300/600, 200/300) = 0.5, giving 300 x 150; the spare height 50 is split, so the
    // top is 25.
    QTest::newRow("wider: fills the width") << QSizeF(600, 300) << QSize(300, 200) << QRect(0, 25, 300, 150);
    // Scale 0.5 gives 150 x 200, and the spare width 150 halves to a left of 75.
    QTest::newRow("taller: fills the height") << QSizeF(300, 400) << QSize(300, 200) << QRect(75, 0, 150, 200);
    QTest::newRow("the box's proportions") << QSizeF(600, 400) << QSize(300, 200) << QRect(0, 0, 300, 200);
    // Scale 660/1331 makes the height 887 × 0.4959 ≈ 439.8, which rounds to 440, so no margin is
    // left.
    QTest::newRow("halves to even") << QSizeF(1331, 887) << QSize(660, 440) << QRect(0, 0, 660, 440);
    // The spare height is 1, and half of it truncates to 0, so the picture sits at the top.
    QTest::newRow("odd margin truncates") << QSizeF(100, 99) << QSize(100, 100) << QRect(0, 0, 100, 99);
}

void TestOutput::fitting()
{
    QFETCH(QSizeF, picture);
    QFETCH(QSize, box);
    QFETCH(QRect, placed);
    QCOMPARE(FittedPicture::placement(picture, box), placed);
}

void TestOutput::copyIsExactlyTheBoxOnWhite()
{
    QImage diagram(600, 300, QImage::Format_ARGB32_Premultiplied);
    diagram.fill(Qt::black);
    // The whole 600 x 300 diagram is fitted as in the first fitting row, at (0, 25, 300, 150); the
    // rows above and below stay white.
    const QImage copy = FittedPicture::copy(diagram, QRectF(0, 0, 600, 300), QSize(300, 200));
    QCOMPARE(copy.size(), QSize(300, 200));
    QCOMPARE(copy.pixel(150, 10), qRgb(255, 255, 255)); // above the picture
    QCOMPARE(copy.pixel(150, 100), qRgb(0, 0, 0));
    QCOMPARE(copy.pixel(150, 190), qRgb(255, 255, 255)); // below it
    // A part of the bitmap: only that part is scaled in.
    diagram.fill(Qt::white);
    QPainter(&diagram).fillRect(100, 100, 50, 50, Qt::blue);
    // A 50 x 50 part copied into a 100 x 100 box is a square in a square with no margin, so a
    // pixel 2 in from the corner still lands in the blue.
    const QImage part = FittedPicture::copy(diagram, QRectF(100, 100, 50, 50), QSize(100, 100));
    QCOMPARE(part.pixel(50, 50), qRgb(0, 0, 255));
    QCOMPARE(part.pixel(2, 97), qRgb(0, 0, 255));
    // Sizes that cannot be made are refused, not attempted.
    QVERIFY(FittedPicture::copy(diagram, QRectF(0, 0, 600, 300), QSize(100000, 100000)).isNull());
    QVERIFY(FittedPicture::copy(diagram, QRectF(0, 0, 600, 300), QSize(0, 200)).isNull());
    QVERIFY(FittedPicture::copy(diagram, QRectF(0, 0, -10, 300), QSize(300, 200)).isNull());
}

void TestOutput::pictureFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    // The names use mixed-case suffixes; the expected magic bytes show that the format follows the
    // suffix whatever its case.
    QTest::newRow("png") << "a.Png" << QByteArray("\x89PNG");
    QTest::newRow("jpeg") << "a.Jpg" << QByteArray("\xFF\xD8\xFF");
    QTest::newRow("bmp") << "a.Bmp" << QByteArray("BM");
    QTest::newRow("gif") << "a.Gif" << QByteArray("GIF89a");
}

void TestOutput::pictureFormats()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    PictureFile::save(manyColours(), path);
    QVERIFY(readAll(path).startsWith(magic));
    const QImage back(path);
    QCOMPARE(back.size(), QSize(64, 64));
    // Lossy formats and the 256-colour GIF stay close to the picture.
    const QRgb p = back.pixel(40, 20);
    QVERIFY2(std::abs(qRed(p) - 160) < 24 && std::abs(qGreen(p) - 80) < 24 && std::abs(qBlue(p) - 120) < 24,
             qPrintable(QString::number(p, 16)));
    // After saving, the folder holds only the named file.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files) == QStringList{name});
}

void TestOutput::gifKeepsFewColoursExactly()
{
    QTemporaryDir dir;
    const QImage picture = fewColours();
    PictureFile::save(picture, dir.filePath("few.gif"));
    // Both images are converted to RGB32, so the comparison is of colours alone and not of storage
    // format.
    const QImage back = QImage(dir.filePath("few.gif")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(back, picture.convertToFormat(QImage::Format_RGB32));
}

void TestOutput::reportOfTheExampleHousehold()
{
    TestDatabase t;
    t.insert("SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"NAME", "山田"}});
    t.insert("CAST_D", {{"ID", 1},
                        {"CAST_ID", 1},
                        {"SETAI_ID", 1},
                        {"MAIN", 1},
                        {"NAME", "山田花子"},
                        {"ZOKUGAR", "長女"},
                        {"SEX", "女"},
                        {"B_DAY", QDate(2010, 4, 1)}});
    t.insert("KANKEI_KIKAN", {{"ID", 1}, {"SETAI_ID", 1}, {"KIKANMEI", "市役所"}, {"SEL", 1}});
    t.insert("KANKEI_KIKAN", {{"ID", 2}, {"SETAI_ID", 1}, {"KIKANMEI", "保健所"}, {"SEL", 3}});
    t.insert("KANKEI_SETAI", {{"SETAI_ID", 1}, {"CAST_ID_1", 1}, {"CAST_ID_2", 9}, {"KANKEISYA", "祖母"}, {"SEL", 0}});
    // The fixed time keeps the age stable: someone born 2010-04-01 is 16 on 2026-12-12.
    const QDateTime now(QDate(2026, 12, 12), QTime(10, 0));

    const QByteArray bytes = CsvReport::encode(CsvReport::build(t.db(), 1, now));
    QVERIFY(bytes.endsWith("\r\n"));
    // The Shift_JIS report carries no UTF-8 byte-order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QStringDecoder cp932("Shift_JIS");
    const QStringList lines = QString(cp932.decode(bytes)).split("\r\n");
    // hasError is read after decoding and confirms that every byte was valid Shift_JIS.
    QVERIFY(!cp932.hasError());
    // SEL 1 reads 良好, 3 reads 希薄 and 0 reads 関係あり; the central person (MAIN 1) is marked ※. The
    // last empty string comes from splitting after the final CRLF.
    QCOMPARE(lines, (QStringList{
                        "\"世帯との関係機関\",\"名称\",\"関係\"",
                        "\"\",\"市役所\",\"良好\"",
                        "\"\",\"保健所\",\"希薄\"",
                        "\"氏名\",\"性別\",\"生年月日\",\"年齢\",\"注釈\"",
                        "\"※山田花子(長女)\",\"女\",\"2010/04/01\",\"16\",\"\",",
                        "\"\",\"祖母\",\"関係あり\",",
                        "",
                    }));

    // Person links bring their header and end in a comma; a person without a birth date
    // has neither date nor age; a code outside the table has no name.
    t.insert("CAST_D", {{"ID", 2}, {"CAST_ID", 2}, {"SETAI_ID", 1}, {"NAME", "山田一郎"}, {"ZOKUGAR", "父"}});
    // SEL 7 has no relation name, so the third field of records[4] is empty.
    t.insert("KANKEI_KIKAN_KOJIN", {{"ID", 1}, {"CAST_ID", 2}, {"SETAI_ID", 1}, {"KIKANMEI", "病院"}, {"SEL", 7}});
    const auto report = CsvReport::build(t.db(), 1, now);
    QStringList records;
    for (const auto &line : report)
        records << CsvReport::record(line);
    // Records 0 to 2 are the household-agency section, so the person-agency header is the fourth
    // record.
    QCOMPARE(records[3], QString("\"個人との関係機関\",\"名称\",\"関係\""));
    QCOMPARE(records[4], QString("\"山田一郎\",\"病院\",\"\","));
    // This person has no B_DAY and no SEX, so the sex, date, age and annotation fields are all
    // empty before the trailing comma.
    QCOMPARE(records.last(), QString("\"山田一郎(父)\",\"\",\"\",\"\",\"\","));
    // The name is the household name, an underscore, the date as yyyyMMdd and an upper-case .CSV.
    QCOMPARE(CsvReport::proposedFileName("山田", QDate(2024, 3, 15)), QString("山田_20240315.CSV"));
}

void TestOutput::reportQuotesAndUnmappableCharacters()
{
    const CsvReport::Line line{CsvReport::Kind::HouseholdAgency, {"", "\"ひまわり\"園, 本部", "良好"}};
    // Each quote is doubled and the field is quoted as a whole, so the comma inside stays in the
    // field.
    QCOMPARE(CsvReport::record(line), QString("\"\",\"\"\"ひまわり\"\"園, 本部\",\"良好\""));
    // 𠮷 and the emoji have no place in code page 932; ～ (full-width tilde) has.
    const CsvReport::Line odd{CsvReport::Kind::HouseholdAgency, {"", "𠮷野家😀", "～"}};
    // 野 = 96 EC, 家 = 89 C6, ～ = 81 60 in code page 932.
    QCOMPARE(CsvReport::encode({odd}), QByteArray("\"\",\"?\x96\xEC\x89\xC6?\",\"\x81\x60\"\r\n"));
}

void TestOutput::formulasStayText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("cell"); // what the spreadsheet reads into the cell
    // A value beginning with =, +, -, @, a tab or a carriage return gets a leading apostrophe in
    // the cell.
    QTest::newRow("=") << "=1+1"
                       << "'=1+1";
    QTest::newRow("+") << "+81 3 1234"
                       << "'+81 3 1234";
    QTest::newRow("-") << "-2+3"
                       << "'-2+3";
    QTest::newRow("@") << "@SUM(A1)"
                       << "'@SUM(A1)";
    QTest::newRow("tab") << "\t=1+1"
                         << "'\t=1+1";
    QTest::newRow("carriage return") << "\r=1+1"
                                     << "'\r=1+1";
    // A value starting with a quote is left unprefixed; the doubled quotes keep its comma and =
    // inside the one field.
    QTest::newRow("quote first") << "\",=1+1"
                                 << "\",=1+1";
    QTest::newRow("quote then formula") << "=\"\",\"=1"
                                        << "'=\"\",\"=1";
    // An = that is not first, or an empty value, is left as it is.
    QTest::newRow("inside") << "山田=1"
                            << "山田=1";
    QTest::newRow("empty") << ""
                           << "";
}

// A name typed as a formula stays text when a spreadsheet opens the report, and no quote
// in it opens a field of its own.
void TestOutput::formulasStayText()
{
    QFETCH(QString, value);
    QFETCH(QString, cell);
    // A Person record ends in a comma, so fieldsOf returns 4 fields against 3 for the agency kind.
    for (const auto kind : {CsvReport::Kind::HouseholdAgency, CsvReport::Kind::Person}) {
        const QString record = CsvReport::record({kind, {"", value, "良好"}});
        const QStringList fields = fieldsOf(record);
        QCOMPARE(fields.size(), kind == CsvReport::Kind::Person ? 4 : 3); // a trailing comma's empty field
        QCOMPARE(fields.at(1), cell);
        QCOMPARE(fields.at(2), QString("良好"));
    }
}

void TestOutput::lookAlikesSurviveBothCharacterSets_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("python");
    // Each row pairs the charset name given to Encoding::convert with Python's name for the same
    // codec.
    QTest::newRow("Shift_JIS") << QByteArray("windows-932") << "cp932";
    QTest::newRow("ISO-2022-JP") << QByteArray("ISO-2022-JP") << "iso2022_jp";
}

// What input methods on Linux and macOS type (〜 U+301C and the like) reaches the file and
// the mail as the set's own character, not as "?". Python's codecs give some of them back
// under the other code point (cp932 reads 〜 as ～), so both sides are compared after the
// set's table.
void TestOutput::lookAlikesSurviveBothCharacterSets()
{
    QFETCH(QByteArray, charset);
    QFETCH(QString, python);
    const QString typed = "10時〜12時 ‖ −5 ¢ £ ¬ —山田—";
    // The conversion is checked as present before it is used, and it reports both the bytes and
    // the characters it lost.
    const auto conversion = Encoding::convert(typed, charset.constData());
    QVERIFY(conversion);
    QVERIFY(conversion->lost.isEmpty());
    QVERIFY(!conversion->bytes.contains('?'));
    const QString back = decodedByPython(conversion->bytes, python);
    // substitute is applied to both sides, so code points that the codec gives back as different
    // look-alikes still compare equal.
    QCOMPARE(Encoding::substitute(back, charset.constData()), Encoding::substitute(typed, charset.constData()));
    // The table changes nothing but those seven.
    QCOMPARE(Encoding::substitute("山田〜", charset.constData()), QString("山田～"));
    // The ASCII tilde and hyphen pass through unchanged.
    QCOMPARE(Encoding::substitute("a~b-c", charset.constData()), QString("a~b-c"));
}

void TestOutput::lostCharactersAreNamedOrKeptInUtf8()
{
    TestDatabase t;
    t.insert("SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"NAME", "山田"}});
    t.insert("CAST_D", {{"ID", 1},
                        {"CAST_ID", 1},
                        {"SETAI_ID", 1},
                        {"MAIN", 1},
                        {"NAME", "山田𠮷子"},
                        {"ZOKUGAR", "長女"},
                        {"TYUSYAKU", "好きなもの😀\u00A0"}});
    t.insert("CAST_D", {{"ID", 2}, {"CAST_ID", 2}, {"SETAI_ID", 1}, {"NAME", "山田一郎"}, {"ZOKUGAR", "父"}});
    // The 〜 in this name maps to Shift_JIS, so this person is never listed among the losses.
    t.insert("CAST_D", {{"ID", 3}, {"CAST_ID", 3}, {"SETAI_ID", 1}, {"NAME", "山田〜"}, {"ZOKUGAR", "母"}});
    t.insert("KANKEI_KIKAN", {{"ID", 1}, {"SETAI_ID", 1}, {"KIKANMEI", "ひまわり園😀"}, {"SEL", 1}});
    // This relation line names 𠮷, and the loss is filed under person 2, the father.
    t.insert("KANKEI_SETAI", {{"SETAI_ID", 1}, {"CAST_ID_1", 2}, {"CAST_ID_2", 1}, {"KANKEISYA", "𠮷"}, {"SEL", 0}});
    const auto report = CsvReport::build(t.db(), 1, QDateTime(QDate(2026, 12, 12), QTime(10, 0)));

    // Shift_JIS: "?" in the file, and the report says whose characters they were; 〜 is
    // carried, so not named.
    const QString sjis = decodedByPython(CsvReport::encode(report), "cp932");
    // Each lost character leaves one "?", which is why the annotation has two.
    QVERIFY(sjis.contains("\"※山田?子(長女)\",\"\",\"\",\"\",\"好きなもの??\","));
    const auto losses = CsvReport::losses(report);
    // The losses come in report order: the agency, the central person, then the father. The mother
    // is absent.
    QCOMPARE(losses.size(), size_t(3));
    QCOMPARE(losses[0].who, QString("世帯の関係機関"));
    QCOMPARE(losses[0].characters, QList<char32_t>{U'😀'});
    QCOMPARE(losses[1].who, QString("※山田𠮷子(長女)"));
    // The characters are listed in the order they appear, the name's first and then the
    // annotation's.
    QCOMPARE(losses[1].characters, (QList<char32_t>{U'𠮷', U'😀', U'\u00A0'}));
    QCOMPARE(losses[2].who, QString("山田一郎(父)")); // his relation line names 𠮷
    // There is one line per entry, with a full-width colon and characters joined by 、. U+00A0 is
    // written as its code point, while the others appear as themselves.
    QCOMPARE(CsvReport::describe(losses),
             QString("世帯の関係機関：😀\n※山田𠮷子(長女)：𠮷、😀、U+00A0\n山田一郎(父)：𠮷"));

    // UTF-8 with a byte-order mark: every character as typed.
    const QByteArray utf8 = CsvReport::encodeUtf8(report);
    // utf-8-sig strips the mark, so the decoded text compares without it.
    QVERIFY(utf8.startsWith("\xEF\xBB\xBF"));
    const QString text = decodedByPython(utf8, "utf-8-sig");
    QVERIFY(text.contains("\"※山田𠮷子(長女)\",\"\",\"\",\"\",\"好きなもの😀\u00A0\",\r\n"));
    QVERIFY(text.contains("山田〜(母)"));
    QVERIFY(text.endsWith("\r\n"));

    // The exporter: the same bytes, the same names on standard error, exit 0.
    t.db().close();
    for (const bool inUtf8 : {false, true}) {
        const QString out = t.folder() + (inUtf8 ? "/utf8.csv" : "/sjis.csv");
        QStringList arguments{"--db", t.file(), "--household", "1", "--csv", out};
        if (inUtf8)
            arguments << "--csv-utf8";
        QProcess exporter;
        // HARUNIRE_BINARY_DIR is a build-time path to the exporter; the run is given 60 seconds.
        exporter.start(HARUNIRE_BINARY_DIR "/harunire-export", arguments);
        QVERIFY(exporter.waitForFinished(60000));
        QCOMPARE(exporter.exitCode(), 0);
        const QString said = QString::fromUtf8(exporter.readAllStandardError());
        if (inUtf8) {
            // The UTF-8 run says nothing about Shift_JIS, and its file decodes to the same text as
            // encodeUtf8.
            QVERIFY2(!said.contains("Shift_JIS"), qPrintable(said));
            QCOMPARE(decodedByPython(readAll(out), "utf-8-sig"), text);
        } else {
            // With losses the exporter still exits 0, but writes describe's text on standard
            // error.
            QVERIFY2(said.contains(CsvReport::describe(losses)), qPrintable(said));
            QCOMPARE(decodedByPython(readAll(out), "cp932"), sjis);
        }
    }
}

void TestOutput::vectorPdfPage()
{
    TestDatabase t;
    const int id = t.insertHousehold("佐藤さくら");
    // The id returned by insertHousehold serves as both the CAST_D ID here and the SETAI_ID below.
    // NAME_DISP 1 shows the name, so it appears as PDF text.
    t.db().execute("UPDATE CAST_D SET NAME_DISP = 1, TYUSYAKU = '注釈のことば' WHERE ID = ?", {id});
    t.insert("KANKEI_KIKAN",
             {{"ID", 1}, {"SETAI_ID", id}, {"KIKANMEI", "市役所"}, {"SEL", 1}, {"POS_X", 200}, {"POS_Y", 100}});
    t.db().close();
    const QString genogram = t.folder() + "/g.pdf";
    const QString ecomap = t.folder() + "/e.pdf";
    QCOMPARE(
        QProcess::execute(HARUNIRE_BINARY_DIR "/harunire-export", {"--db", t.file(), "--household", QString::number(id),
                                                                   "--genogram", genogram, "--ecomap", ecomap}),
        0);
    const struct {
        QString file;
        QString size;
        QString text;
    } pages[] = {{genogram, "750 x 598 pts", "さくら"}, {ecomap, "1331 x 887 pts", "市役所"}};
    for (const auto &page : pages) {
        QProcess info;
        info.start("pdfinfo", {page.file});
        QVERIFY(info.waitForFinished());
        const QString facts = QString::fromUtf8(info.readAllStandardOutput());
        // The pattern requires exactly one page.
        QVERIFY2(facts.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(facts));
        QVERIFY2(facts.contains(page.size), qPrintable(facts));
        QProcess text;
        text.start("pdftotext", {page.file, "-"});
        QVERIFY(text.waitForFinished());
        // The names are text.
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(page.text));
    }
}

namespace {

QString pdfText(const QString &file)
{
    QProcess text;
    text.start("pdftotext", {file, "-"});
    // The output is read whatever the exit code; a failed run gives empty text, and the checks
    // then fail.
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

int exportHousehold(const QString &db, int household, const QStringList &pictures)
{
    // QProcess::execute returns the exit code, or a negative value when the program cannot start
    // or crashes.
    return QProcess::execute(HARUNIRE_BINARY_DIR "/harunire-export",
                             QStringList{"--db", db, "--household", QString::number(household)} + pictures);
}

} // namespace

// A saved page's text is the names as drawn, each once: kanji that share their glyph with a
// look-alike radical (山 ⼭, 父 ⽗, 母 ⺟, 一 ⼀, 長 ⻑, 子 ⼦) read back as themselves, and the
// white halo around a name is no second copy of it.
void TestOutput::pdfTextIsTheDrawnText()
{
    TestDatabase t;
    const int id = t.insertHousehold("山田一長子");
    t.insertPerson(id, 100, 263, 260, "父母田山");
    t.db().execute("UPDATE CAST_D SET NAME_DISP = 1 WHERE SETAI_ID = ?", {id});
    t.db().execute("UPDATE CAST_D SET TYUSYAKU = '長子の注釈' WHERE ID = ?", {id});
    t.insert("KANKEI_KIKAN",
             {{"ID", 1}, {"SETAI_ID", id}, {"KIKANMEI", "母子支援室"}, {"SEL", 1}, {"POS_X", 200}, {"POS_Y", 100}});
    t.db().close();
    const QString genogram = t.folder() + "/g.pdf";
    const QString ecomap = t.folder() + "/e.pdf";
    QCOMPARE(exportHousehold(t.file(), id, {"--genogram", genogram, "--ecomap", ecomap}), 0);
    for (const QString &page : {genogram, ecomap}) {
        const QString text = pdfText(page);
        // Exactly one occurrence of each label shows that the white halo does not put a second
        // copy of the text into the PDF.
        for (const char *label : {"山田一長子", "父母田山", "長子の注釈"})
            QVERIFY2(text.count(label) == 1, qPrintable(page + ": " + text));
        // U+2E80 to U+2FDF spans the CJK Radicals Supplement and Kangxi Radicals blocks; no
        // character of the page text may fall there.
        for (const QChar c : text)
            QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(page + ": " + text));
    }
    QCOMPARE(pdfText(ecomap).count("母子支援室"), 1);

    // A page written by the painter of any program part comes out the same way.
    const QByteArray bytes = FittedPicture::pdf(QSizeF(200, 100), [](QPainter &painter) {
        QFont font(QStringLiteral("IPAexGothic"));
        font.setPixelSize(12);
        painter.setFont(font);
        painter.drawText(QPointF(10, 50), QStringLiteral("長子 父母"));
    });
    QTemporaryDir dir;
    QFile file(dir.filePath("p.pdf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QCOMPARE(pdfText(file.fileName()).trimmed(), QString("長子 父母"));
}

// Trouble lines between persons and agencies at the far ends of the stored coordinates
// cost only their part on the page: the files stay small.
void TestOutput::farOffTroubleLinesStaySmall()
{
    TestDatabase t;
    const int id = t.insertHousehold("山田");
    const int far = t.insertPerson(id, -1, 32000, 32000, "右下");
    const int farther = t.insertPerson(id, -1, -32000, -31000, "左上");
    for (int i = 0; i < 50; ++i)
        t.insert("KANKEI_SETAI", {{"SETAI_ID", id}, {"CAST_ID_1", far}, {"CAST_ID_2", farther}, {"SEL", 2}});
    // i % 2 picks x and i % 4 < 2 picks y, so the agencies sit in the corners of the 16-bit range.
    // For example, i = 1 is (32767, 32767), i = 2 is (-32768, -32768) and i = 3 is (32767,
    // -32768); each corner is used twice.
    for (int i = 1; i <= 8; ++i)
        t.insert("KANKEI_KIKAN", {{"ID", i},
                                  {"SETAI_ID", id},
                                  {"KIKANMEI", "遠方"},
                                  {"SEL", 2},
                                  {"POS_X", i % 2 ? 32767 : -32768},
                                  {"POS_Y", i % 4 < 2 ? 32767 : -32768}});
    t.db().close();
    const QString folder = t.folder();
    QCOMPARE(exportHousehold(t.file(), id, {"--genogram", folder + "/g.pdf", "--ecomap", folder + "/e.pdf"}), 0);
    QCOMPARE(exportHousehold(t.file(), id, {"--genogram", folder + "/g.png", "--ecomap", folder + "/e.png"}), 0);
    // Whole, the 50 lines alone would make millions of ticks: several megabytes.
    for (const char *name : {"/g.pdf", "/e.pdf"})
        QVERIFY2(QFileInfo(folder + name).size() < 300 * 1024,
                 qPrintable(name + QString(": %1").arg(QFileInfo(folder + name).size())));
    // And they are drawn where they cross the page.
    const QImage genogram(folder + "/g.png");
    // Counting pixels of the trouble-line colour; more than 100 shows that the cut lines still
    // appear where they cross the page.
    int red = 0;
    for (int y = 0; y < genogram.height(); ++y)
        for (int x = 0; x < genogram.width(); ++x)
            red += Pixels::isInk(genogram.pixel(x, y), 0xFFF81F1F) ? 1 : 0;
    QVERIFY(red > 100);
}

QTEST_MAIN(TestOutput)
#include "tst_output.moc"
