#pragma once
// A payroll names its responsible in the header, and importing it makes that one the responsible.
#include <string>

namespace drav {

class TDBUtils;

// The question to ask before importing `arquivo`, naming both responsibles, when its header names
// another responsible than the one registered; empty when it names the same one, when none is
// registered yet, or when the header cannot be read (the import itself reports that).
std::string AvisoTrocaResponsavel(TDBUtils& sessao, const std::string& arquivo);

} // namespace drav
