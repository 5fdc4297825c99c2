export type ProbeType = 'ST-LINK' | 'J-LINK' | 'CMSIS-DAP' | 'USB-UART';

export interface SerialPortEntry {
  name: string;
  label: string;
  probeType?: ProbeType;
  vid?: number;
  pid?: number;
  serialNumber?: string;
  manufacturer?: string;
  product?: string;
}
