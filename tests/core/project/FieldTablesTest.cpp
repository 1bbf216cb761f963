// The field tables the project and fixture files are read and written from: a key given twice in
// one table would be written twice and read into the first field only, and a written key whose
// padding is not blanks before " = " would not read back under its own name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixture/FixtureFields.h"
#include "project/ProjectFields.h"

namespace {

struct TableKeys {
    const char* record;
    std::vector<std::string_view> written;
    std::vector<std::string_view> keys;
};

template <class R>
TableKeys KeysOf(const char* record) {
    TableKeys t{record, {}, {}};
    for (const Field<R>& field : FieldsOf<R>()) {
        t.written.push_back(field.written);
        t.keys.push_back(field.Key());
    }
    return t;
}

}  // namespace

TEST(FieldTables, EachKeyOnceAndWrittenAsTheKeyBlanksAndEquals) {
    const TableKeys tables[] = {
        KeysOf<ProjectData>("project"),
        KeysOf<MouldParameters>("parameters"),
        KeysOf<MouldSettings>("mould"),
        KeysOf<ObjectPlacement>("object"),
        KeysOf<Sprue>("sprue"),
        KeysOf<RunnerPoint>("runner"),
        KeysOf<Gate>("gate"),
        KeysOf<Vent>("vent"),
        KeysOf<Ejector>("ejector"),
        KeysOf<RegistrationKey>("key"),
        KeysOf<FixtureDefinition>("fixture"),
        KeysOf<InjectionPoint>("injection"),
        KeysOf<HalfTransform>("transform"),
        KeysOf<VentDefaults>("vent defaults"),
        KeysOf<SprueDefaults>("sprue defaults"),
        KeysOf<RunnerDefaults>("runner defaults"),
        KeysOf<GateDefaults>("gate defaults"),
        KeysOf<SubRunnerDefaults>("sub-runner defaults"),
        KeysOf<EjectorDefaults>("ejector defaults"),
    };
    for (const TableKeys& table : tables) {
        SCOPED_TRACE(table.record);
        EXPECT_FALSE(table.keys.empty());
        std::set<std::string_view> seen;
        for (size_t i = 0; i < table.keys.size(); ++i) {
            const std::string_view key = table.keys[i], written = table.written[i];
            SCOPED_TRACE(std::string(written));
            EXPECT_FALSE(key.empty());
            EXPECT_TRUE(seen.insert(key).second) << "the key is in the table twice";
            // The key, then only blanks, then "= ".
            ASSERT_GE(written.size(), key.size() + 3);
            EXPECT_EQ(written.substr(written.size() - 3), " = ");
            EXPECT_EQ(written.substr(key.size(), written.size() - key.size() - 2).find_first_not_of(' '),
                      std::string_view::npos);
        }
    }
}

// The [parameters] keys are the parameter table's: each one a project keeps reads into its own
// parameter and no other, and one it does not keep (the gate overrun) has none.
TEST(FieldTables, TheParametersSectionHoldsEveryParameterAProjectKeeps) {
    size_t kept = 0;
    for (const ParamDescription& d : kParams) {
        SCOPED_TRACE(d.key);
        MouldParameters read;
        FieldReading reading;
        const bool known = ReadField(FieldsOf<MouldParameters>(), read, d.key, "7.25", reading);
        ASSERT_EQ(known, d.savedInProject);
        if (!known) continue;
        ++kept;
        const MouldParameters defaults;
        for (const ParamDescription& other : kParams)
            EXPECT_EQ(ParameterValue(read, other.param),
                      other.param == d.param ? 7.25f : ParameterValue(defaults, other.param))
                << other.key;
    }
    EXPECT_EQ(FieldsOf<MouldParameters>().size(), kept) << "a [parameters] key that is no parameter";
}

// A fixture's defaults sections hold the type and then, in table order, the fixture keys of the
// parameters of their card section: the keys the cards take a fixture's defaults from.
TEST(FieldTables, TheDefaultsSectionsHoldTheFixtureKeysOfTheirParameters) {
    const TableKeys tables[] = {KeysOf<VentDefaults>("vent"),           KeysOf<SprueDefaults>("sprue"),
                                KeysOf<RunnerDefaults>("runner"),       KeysOf<GateDefaults>("gate"),
                                KeysOf<SubRunnerDefaults>("subRunner"), KeysOf<EjectorDefaults>("ejector")};
    for (const TableKeys& table : tables) {
        SCOPED_TRACE(table.record);
        std::vector<std::string_view> expected = {"type"};
        for (const ParamDescription& d : kParams)
            if (d.fixtureKey && std::string_view(d.section) == table.record) expected.push_back(d.fixtureKey);
        EXPECT_EQ(table.keys, expected);
    }
}
