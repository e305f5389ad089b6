#pragma once
#include <QString>

namespace core {

// The old-version import wizard's choices, kept by the application object for
// the program's lifetime: written by the wizard's steps, read by the import
// run and the selective import.
struct ImportDBType {
    QString ImportPath;          // the old version's data folder
    bool ImportFailed = false;   // the last attempt to open the old data folder failed
    bool FullImport = false;     // step 1: the full import was chosen
    bool CopyStreets = false;    // step 2: replace the street names
    bool CopyChemicals = false;  //         the chemicals catalogue
    bool CopyClinics = false;    //         the clinics and specialist surgeries
    bool CopyPsySamples = false; //         the psychosocial sample protocols
    bool FreeImport = false;     // step 1: the selective (free table) import was chosen
};

} // namespace core
