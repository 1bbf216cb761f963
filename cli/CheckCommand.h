#pragma once
// `tessavy-cli check PROJECT.tvp [--draft DEG] [--quality LEVEL]`: the draft, undercut, shot and
// clamp-force figures of a project as "key: value" lines.
int RunCheckCommand(int argc, char** argv);
