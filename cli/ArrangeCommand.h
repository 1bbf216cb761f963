#pragma once
// `tessavy-cli arrange PROJECT.tvp --out NEW.tvp [--feed] [--ejectors] [--injection LABEL]`:
// Arrange, and on request Auto Feed and Auto Ejectors, on a project without a window.
int RunArrangeCommand(int argc, char** argv);
