// Helpers shared by the graphics tests: a scratch stream for archives and rotation checks.
#pragma once

#include "framework/core/KxPoint3D.h"
#include "framework/graphics/KxGraphicObject.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "testsupport/ScratchFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A file in the system's temporary folder, removed with the object.
class TempPath {
public:
    explicit TempPath(const std::string& stem) {
        const char* folder = std::getenv("TMPDIR");
        m_path =
            std::string(folder && *folder ? folder : "/tmp") + "/" + stem + "_" + std::to_string(::getpid());
    }
    ~TempPath() { std::remove(m_path.c_str()); }
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Writes bytes to path as a new version of the file, as an edit at a person's pace would be: each
// version gets a modification time of its own, so that versions written within one tick of the
// file-system clock are still told apart by readers that cache a file per version.
inline void WriteVersion(const std::string& path, const std::vector<BYTE>& bytes) {
    static int version = 0;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000 + ++version, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

inline KxPoint3D Column(const KxGraphicObject::Matrix& m, int c) {
    return KxPoint3D(m[4 * c], m[4 * c + 1], m[4 * c + 2], 0.0);
}

inline void ExpectNear(const KxPoint3D& actual, const KxPoint3D& expected, double tolerance = 1e-5) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The upper 3 x 3 block is orthonormal with determinant +1, and nothing else is set but m[15].
inline void ExpectProperRotation(const KxGraphicObject::Matrix& m) {
    const KxPoint3D x = Column(m, 0);
    const KxPoint3D y = Column(m, 1);
    const KxPoint3D z = Column(m, 2);
    ExpectNear(x.Cross(y), z);
    EXPECT_NEAR(x.Length(), 1.0, 1e-6);
    EXPECT_NEAR(y.Length(), 1.0, 1e-6);
    for (int i : {3, 7, 11, 12, 13, 14})
        EXPECT_EQ(m[i], 0.0f) << i;
    EXPECT_EQ(m[15], 1.0f);
}
