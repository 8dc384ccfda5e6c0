/*
 * Checks how pf::Archive stores polymorphic objects and finds their classes again when reading. A
 * test writes objects through Store, compares or damages the resulting bytes, and hands them to
 * Load, which opens them for ReadObject; CauseOf turns an expected refusal into a value to
 * compare. Reading looks classes up by name among the live registrations, so the fixture keeps
 * Sample registered for the length of a test.
 */
#include "archive_temp_folder.h"

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <memory>

namespace {

class Sample : public pf::Object {
public:
    static const pf::RuntimeClass runtimeClass;
    const pf::RuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    void Serialize(pf::Archive& ar) override {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
    int32_t value = 0;
};

pf::Object* CreateSample() {
    return new Sample;
}
const pf::RuntimeClass Sample::runtimeClass{"ArchiveTestSample", 3, &CreateSample};
// Same name as Sample's descriptor but schema 4 instead of 3, so a schema mismatch can be told
// from a different name.
const pf::RuntimeClass newerSample{"ArchiveTestSample", 4, &CreateSample};
const pf::RuntimeClass otherClass{"ArchiveTestOther", 3, &CreateSample};

// Storing needs no registration, so this class can be written, but a reader finds no descriptor
// under its name.
class Unregistered : public Sample {
public:
    static const pf::RuntimeClass runtimeClass;
    const pf::RuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
};
const pf::RuntimeClass Unregistered::runtimeClass{"ArchiveTestUnregistered", 1, &CreateSample};

class ArchiveObjectTest : public TempFolderTest {
protected:
    // The inner scope destroys archive and file before the bytes are read back, so nothing is
    // still buffered.
    std::vector<uint8_t> Store(const std::vector<const pf::Object*>& objects) {
        {
            pf::File file(PathOf("objects.bin"), pf::File::modeWriteCreate);
            pf::Archive archive(file, pf::Archive::store);
            for (const pf::Object* object : objects)
                archive.WriteObject(object);
            archive.Close();
        }
        return BytesOf("objects.bin");
    }

    pf::Archive& Load(const std::vector<uint8_t>& bytes) {
        WriteBytes("objects.bin", bytes);
        // The archive refers to the old file, so it has to go before m_file is replaced.
        m_archive.reset();
        m_file = std::make_unique<pf::File>(PathOf("objects.bin"), pf::File::modeRead);
        m_archive = std::make_unique<pf::Archive>(*m_file, pf::Archive::load);
        return *m_archive;
    }

    static pf::ArchiveException::Cause CauseOf(pf::Archive& archive,
                                               const pf::RuntimeClass* expected = nullptr) {
        try {
            archive.ReadObject(expected);
        } catch (const pf::ArchiveException& e) {
            return e.GetCause();
        }
        // Reached only when ReadObject did not throw; the recorded failure fails the test whatever
        // cause the caller expects.
        ADD_FAILURE() << "no archive exception";
        return pf::ArchiveException::generic;
    }

    pf::ClassRegistration m_registration{Sample::runtimeClass};

private:
    std::unique_ptr<pf::File> m_file;
    std::unique_ptr<pf::Archive> m_archive;
};

TEST_F(ArchiveObjectTest, ObjectsRoundTripWithTheClassNamedOnceThenByIndex) {
    Sample first, second;
    first.value = 11;
    second.value = 22;
    std::vector<uint8_t> bytes = Store({&first, nullptr, &second});
    const std::string name = "ArchiveTestSample";
    // Tag 1 introduces a class: schema 3 in four little-endian bytes, then the name's length 17
    // and its characters. The header thus takes 23 bytes, and the object's data follows at once.
    std::vector<uint8_t> expected{1, 3, 0, 0, 0, static_cast<uint8_t>(name.size())};
    expected.insert(expected.end(), name.begin(), name.end());
    const std::vector<uint8_t> rest{
        11, 0, 0, 0,    // the first object's data
        0,              // null
        2,  0, 0, 0, 0, // class 0 again
        22, 0, 0, 0,    // the second object's data
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(bytes, expected);

    pf::Archive& archive = Load(bytes);
    std::unique_ptr<pf::Object> a = archive.ReadObject();
    std::unique_ptr<pf::Object> none = archive.ReadObject();
    std::unique_ptr<pf::Object> b = archive.ReadObject(&Sample::runtimeClass);
    ASSERT_NE(dynamic_cast<Sample*>(a.get()), nullptr);
    ASSERT_NE(dynamic_cast<Sample*>(b.get()), nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(static_cast<Sample*>(a.get())->value, 11);
    EXPECT_EQ(static_cast<Sample*>(b.get())->value, 22);
}

TEST_F(ArchiveObjectTest, UnknownOrUnexpectedClassesAndOtherSchemasAreRefused) {
    Sample sample;
    Unregistered unregistered;
    std::vector<uint8_t> sampleBytes = Store({&sample, &sample});
    std::vector<uint8_t> unregisteredBytes = Store({&unregistered});

    EXPECT_EQ(CauseOf(Load(unregisteredBytes)), pf::ArchiveException::badClass);
    EXPECT_EQ(CauseOf(Load(sampleBytes), &otherClass), pf::ArchiveException::badClass);
    EXPECT_EQ(CauseOf(Load(sampleBytes), &newerSample), pf::ArchiveException::badSchema);

    std::vector<uint8_t> badTag = sampleBytes;
    // Byte 0 is the first object's tag; 7 is none of the tags 0, 1 and 2 seen in the round trip.
    badTag[0] = 7;
    EXPECT_EQ(CauseOf(Load(badTag)), pf::ArchiveException::badClass);

    // Tag 2 with index 0 is valid only after a class has been read, and this archive starts with
    // it.
    pf::Archive& archive = Load({2, 0, 0, 0, 0});
    EXPECT_EQ(CauseOf(archive), pf::ArchiveException::badClass) << "a back-reference to no class";

    // Ten bytes are the tag, the schema, the length byte and 4 of the 17 name characters, so the
    // data ends inside the name.
    std::vector<uint8_t> truncated(sampleBytes.begin(), sampleBytes.begin() + 10);
    EXPECT_EQ(CauseOf(Load(truncated)), pf::ArchiveException::endOfFile);
}

TEST_F(ArchiveObjectTest, OnlyLiveRegistrationsAreFound) {
    EXPECT_EQ(pf::FindRuntimeClass("ArchiveTestOther"), nullptr);
    {
        pf::ClassRegistration other(otherClass);
        EXPECT_EQ(pf::FindRuntimeClass("ArchiveTestOther"), &otherClass);
        // Both descriptors carry the same name, so comparing addresses shows which registration
        // answered.
        pf::ClassRegistration newer(newerSample);
        EXPECT_EQ(pf::FindRuntimeClass("ArchiveTestSample"), &Sample::runtimeClass)
            << "the earliest registration of a name wins";
    }
    EXPECT_EQ(pf::FindRuntimeClass("ArchiveTestOther"), nullptr);
    EXPECT_EQ(pf::FindRuntimeClass("ArchiveTestSample"), &Sample::runtimeClass);
}

TEST_F(ArchiveObjectTest, AnObjectWithoutRunTimeClassCannotBeStored) {
    pf::Object plain;
    pf::File file(PathOf("objects.bin"), pf::File::modeWriteCreate);
    pf::Archive archive(file, pf::Archive::store);
    try {
        archive.WriteObject(&plain);
        FAIL() << "no exception";
    } catch (const pf::ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), pf::ArchiveException::badClass);
    }
}

} // namespace
