#pragma once

// The key pair the tests sign update packages with, and another that the installation does
// not trust. Test keys only: nothing real is signed with them.
inline constexpr char TestSigningKey[] = "-----BEGIN PRIVATE KEY-----\n"
                                         "MC4CAQAwBQYDK2VwBCIEIOwI7npxnAPwz+hV+b5B+L86XPDp9gtkxB/2P/9FrdRR\n"
                                         "-----END PRIVATE KEY-----\n";
inline constexpr char TestPublicKey[] = "W8xcBGltvm8v+RzuOCjdoBEezXK31+NaAIyuz5N1ZSM=";
inline constexpr char OtherSigningKey[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MC4CAQAwBQYDK2VwBCIEIPFVURMJa3kC6S+t+Q6UF+T2XtCutNp/NlMWS0GIeM0w\n"
    "-----END PRIVATE KEY-----\n";
