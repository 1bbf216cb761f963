#pragma once
// `tessavy-cli check PROJECT.tvp [--draft DEG]`: the draft, undercut, shot and clamp-force
// figures of a project as "key: value" lines.
int RunCheckCommand(int argc, char** argv);
