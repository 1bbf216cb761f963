#pragma once
// `tessavy-cli arrange PROJECT.tvp --out NEW.tvp [--orient] [--feed] [--ejectors] [--injection LABEL]`:
// Arrange (after Auto Orient on request), and on request Auto Feed and Auto Ejectors, on a project
// without a window.
int RunArrangeCommand(int argc, char** argv);
