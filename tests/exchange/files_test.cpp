// What all formats have in common: names, null arguments, full disks and locales.
#include "exchange/dxf_polygon.h"
#include "exchange/memory_channel.h"
#include "support/checks.h"
#include "support/shapes.h"
#include "support/system.h"

#include <clocale>

namespace Trivolex {
namespace {

using testing::HasSubstr;

// Typed nulls pick one overload each; a bare nullptr would fit the callback, the file and the name
// alike.
constexpr wchar_t* kNoName = nullptr;
constexpr std::FILE* kNoFile = nullptr;

TEST(Files, NamesMayBeLongAndNeedNotBeAscii) {
    for (const std::u8string& name :
         {std::u8string(u8"Würfel 立方体 🧊.dxf"), std::u8string(197, u8'n') + u8".DxF"}) {
        const TemporaryFile file(name);
        unitCube().save(file.name());
        EXPECT_EQ(file.read(), bytesOf(unitCube()));
        EXPECT_THAT(Body::restore(file.name()), IsValidSolidOfVolume(1));
        // This goes over the file just restored, so each check has to follow its own export. The
        // 85 below is the number of records that a cube takes without colors.
        unitCube().saveToSat(file.name(), false);
        EXPECT_THAT(file.readText(), testing::StartsWith("400 85 1 0\n"));
        unitCube().triangulateDxf(file.name(), kTriangles, false);
        EXPECT_THAT(file.read(), HasSubstr("3DFACE"));

        // The extension is added where it is missing.
        std::wstring stem = file.name();
        // Only the first name goes on: the comparison is case-sensitive, so .DxF ends its round
        // here.
        if (!stem.ends_with(L".dxf")) continue;
        stem.resize(stem.size() - 4);
        unitCube().hideDisplayDxf(Transf3d::kIsometricView, stem.c_str(), true, kSeparatePieces);
        EXPECT_THAT(file.read(), HasSubstr("TRIVOLEX_VISIBLE"));
    }
}

TEST(Files, BodiesCanFollowEachOtherInOneOpenFile) {
    const TemporaryFile name;
    const File file = name.open("w+b");
    unitCube().save(file.get());
    boxBetween({0, 0, 0}, {1, 2, 3}).save(file.get());
    // A stream must be repositioned or flushed between writing and reading; this also goes back to
    // the first body.
    std::rewind(file.get());
    // Each restore must stop right behind its own body, or the next one would start in the wrong
    // place. The second volume is 1 * 2 * 3 = 6.
    EXPECT_THAT(Body::restore(file.get()), IsValidSolidOfVolume(1));
    EXPECT_THAT(Body::restore(file.get()), IsValidSolidOfVolume(6));
    EXPECT_THROWS_CODE(eFileReadError, Body::restore(file.get()));
}

TEST(Files, NullArgumentsAndMissingFoldersHaveTheirCodes) {
    const Body cube = unitCube();
    const TemporaryFile folder;
    // The last part alone has 5000 characters, more than common file systems allow in a name, so
    // it can be opened neither for writing nor for reading.
    const std::wstring missing = folder.name() + std::wstring(L"/") + std::wstring(5000, L'x');

    EXPECT_THROWS_CODE(eCallbackObjectPointerIsNull, cube.save(static_cast<SaveRestoreCallback*>(nullptr)));
    EXPECT_THROWS_CODE(eCallbackObjectPointerIsNull, Body::restore(static_cast<SaveRestoreCallback*>(nullptr)));
    EXPECT_THROWS_CODE(eCallbackObjectPointerIsNull, cube.saveToSat(static_cast<SaveToSatCallback*>(nullptr), false));
    EXPECT_THROWS_CODE(eFilePointerIsNull, cube.save(kNoFile));
    EXPECT_THROWS_CODE(eFilePointerIsNull, Body::restore(kNoFile));
    EXPECT_THROWS_CODE(eFilePointerIsNull, cube.saveToSat(kNoFile, false));
    EXPECT_THROWS_CODE(eFilePointerIsNull, DxfPolygon().read(kNoFile, 8));
    EXPECT_THROWS_CODE(eFileNameIsNull, cube.save(kNoName));
    EXPECT_THROWS_CODE(eFileNameIsNull, Body::restore(kNoName));
    EXPECT_THROWS_CODE(eFileNameIsNull, cube.saveToSat(kNoName, false));
    EXPECT_THROWS_CODE(eFileNameIsNull, cube.triangulateDxf(kNoName, kTriangles, false));
    EXPECT_THROWS_CODE(eFileOpenError, cube.save(missing.c_str()));
    EXPECT_THROWS_CODE(eFileOpenError, Body::restore(missing.c_str()));
    EXPECT_THROWS_CODE(eFileOpenError, cube.saveToSat(missing.c_str(), false));
    // Here a file that cannot be opened gives the same code as a null file pointer, unlike in the
    // three calls above.
    EXPECT_THROWS_CODE(eFilePointerIsNull, cube.triangulateDxf(missing.c_str(), kTriangles, false));
}

TEST(Files, AFullDiskIsReportedHoweverLittleIsWritten) {
    const TemporaryFile full(u8"full.dxf");
    std::error_code error;
    // Linux lets /dev/full be opened but fails each write to it for lack of space. The link gives
    // it a name that already has the extension .dxf.
    std::filesystem::create_symlink("/dev/full", full.path(), error);
    if (error || !std::filesystem::is_character_file(full.path())) GTEST_SKIP() << "there is no /dev/full";

    // The first fits into the file's buffer, the second does not.
    for (Body body : {Body(), Body::sphere(Point3d::kNull, 1, 32)}) {
        EXPECT_THROWS_CODE(eFileWriteError, body.save(full.name()));
        // The caller's file closes only after save has ended, so for the small body the error has
        // to come from a flush within save.
        EXPECT_THROWS_CODE(eFileWriteError, body.save(full.open("wb").get()));
        EXPECT_THROWS_CODE(eFileWriteError, body.saveToSat(full.name(), false));
        EXPECT_THROWS_CODE(eFileWriteError, body.saveToSat(full.open("w").get(), false));
        EXPECT_THROWS_CODE(eFileWriteError, body.triangulateDxf(full.name(), kTriangles, false));
        EXPECT_THROWS_CODE(eFileWriteError, body.hideDisplayDxf(Transf3d::kTopView, full.name(), true, kPolylines));
    }
    // Opening works even on a full disk, so the constructor must not throw; the error belongs to
    // the arc.
    OutputToDxfFileCallback writer(full.name());
    Edge edge;
    EXPECT_THROWS_CODE(eFileWriteError, writer.outputArc(&edge, Point3d::kNull, 1, 0, 0, true));
}

class CommaLocale : public testing::Test {
protected:
    void SetUp() override {
        // Locale names differ between systems, and an accepted name is not proof enough, so the
        // decimal point itself is looked at.
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "German"})
            if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') return;
        GTEST_SKIP() << "there is no locale with a decimal comma";
    }
    // The locale holds for the whole process and would reach later tests. This also runs after a
    // skip in SetUp.
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
};

// Functions such as printf and strtod follow LC_NUMERIC: with a comma, 1.5 would be written as 1,5
// and 4.5 would be read as 4.
TEST_F(CommaLocale, NumbersKeepTheirDecimalPoint) {
    const TemporaryFile file(u8"numbers.dxf");
    const Body box = boxBetween({0, 0, 0}, {1.5, 1, 1});
    box.saveToSat(file.name(), false);
    EXPECT_THAT(file.readText(), HasSubstr("point $-1 1.5 "));
    box.triangulateDxf(file.name(), kTriangles, false);
    EXPECT_THAT(file.readText(), HasSubstr("\n1.5\n"));

    file.write(dxfPolyline("70 1", kSlotVertices));
    DxfPolygon polygon;
    polygon.read(file.open("r").get(), 8);
    EXPECT_THAT(polygon.points[1], IsAt(4.5, -1, 0));
}

}  // namespace
}  // namespace Trivolex
