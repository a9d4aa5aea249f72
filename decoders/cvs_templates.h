#pragma once
// The template descriptions that come with the program: one .cvs file for each of the maker's
// decoders that has a form of its own, so that a new user can pick it in the form's template
// combo and start. Each holds the CVs the form's page and hooks use, with a starting value
// inside the hooks' limits and a description.
//
//   <template folder>/QGB/QRM.cvs   the QRM accessory decoder
//   <template folder>/PTV/PTV.cvs   the first-generation PTV locomotive decoder
#include <QString>

#include "decoders/cvs_file.h"

cvsfile::Content QRM_TemplateContent();
cvsfile::Content PTV_TemplateContent();

// Writes both files under templatesDir (folders made as needed, each file replaced whole).
// Returns an empty string, or what failed.
QString WriteCVsTemplates(const QString& templatesDir);
