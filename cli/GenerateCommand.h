#pragma once
// `tessavy-cli generate PROJECT.tvp --out BASE [--sequential] [--quality LEVEL]`: the batch path
// of Generate Mould and Export.
int RunGenerateCommand(int argc, char** argv);
