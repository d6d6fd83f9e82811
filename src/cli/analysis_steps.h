// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vellum {

class Session;

// --spectrum FILE: the picture's spectrum along the chosen direction, in
// the chosen matrix, as CSV.
bool RunSpectrum(Session& session, const std::vector<std::string>& args);
// --compare REFERENCE: MSE, PSNR and SSIM of each channel against a picture
// file, on standard output.
bool RunCompare(Session& session, const std::vector<std::string>& args);

}  // namespace vellum
