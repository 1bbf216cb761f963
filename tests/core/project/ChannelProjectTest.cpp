// Cooling channels in the project file: [channel.N] sections and the two channel parameters.
#include <gtest/gtest.h>

#include <string>

#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "project/ProjectScene.h"
#include "records/SceneDocument.h"

// A scene's channels and channel parameters come back from the text the project writes, and the
// reader takes each key of a section on its own (a missing one is 0).
TEST(ChannelProject, ChannelsAndTheirParametersRoundTrip) {
    SceneDocument scene;
    scene.features.channels = {{-60, 20, 30, 60, 20, 30}, {0.25f, -17.5f, -60, 1.5e-3f, -17.5f, 60}};
    scene.parameters.channelDiameter = 10.0f;
    scene.parameters.channelWall = 14.5f;
    const std::string text = ProjectText(ProjectFromScene(scene, ""), "/tmp");
    EXPECT_NE(text.find("\nchannelDiameter = 10\nchannelWall = 14.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n[channel.1]\nstartX = 0.25\nstartY = -17.5\nstartZ = -60\nendX = 0.0015\n"),
              std::string::npos)
        << text;

    const ProjectData read = ParseProjectText(text, "/tmp");
    EXPECT_EQ(read.parameters.channelDiameter, 10.0f);
    EXPECT_EQ(read.parameters.channelWall, 14.5f);
    SceneDocument reopened;
    RestoreProjectFeatures(read, reopened);
    EXPECT_EQ(reopened.features.channels, scene.features.channels);

    const ProjectData partial = ParseProjectText("[channel.7]\nstartX = 5\nendX = 6\nendY = abc\n[channel.2]\n", "");
    ASSERT_EQ(partial.channels.size(), 2u);
    EXPECT_EQ(partial.channels[0], (Channel{5, 0, 0, 6, 0, 0}));
    EXPECT_EQ(partial.channels[1], Channel{});
    EXPECT_EQ(partial.parameters.channelDiameter, 8.0f);
    EXPECT_EQ(partial.parameters.channelWall, 12.0f);
}

// A project that leaves the channels alone is written as before they existed: no channel keys;
// one that changes only the wall writes both parameters.
TEST(ChannelProject, ProjectsWithoutChannelsKeepTheirBytes) {
    const std::string plain = ProjectText(ProjectData{}, "");
    EXPECT_EQ(plain.find("channel"), std::string::npos) << plain;
    ProjectData wallOnly;
    wallOnly.parameters.channelWall = 9.0f;
    const std::string text = ProjectText(wallOnly, "");
    EXPECT_NE(text.find("channelDiameter = 8\nchannelWall = 9\n"), std::string::npos) << text;
    EXPECT_EQ(ParseProjectText(text, "").parameters.channelWall, 9.0f);
}
