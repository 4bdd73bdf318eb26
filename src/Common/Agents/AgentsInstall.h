#pragma once

// Installs the project walks of this layer into the project model: freezing and local copies,
// transfers, upgrades, default contributions and automatic extras.
void InstallProjectAgents();
